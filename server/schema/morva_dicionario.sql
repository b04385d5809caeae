-- The dictionary views the libraries read as their users: the list of database users (DBA_USERS),
-- which answers administrators only unless granted, is read by the application role.
GRANT SELECT ON DBA_USERS TO MORVA_USER;
