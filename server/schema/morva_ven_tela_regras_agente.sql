-- Which kinds of sales agent each user of a company may see; read by the general page and by the
-- save's rules, which mark the company as restricting agent types when it has any row.
CREATE TABLE MORVA_VEN.PERMISSAO_TIPO_AGENTE (
  ID_PARAMETRO   NUMBER(5) NOT NULL,
  USUARIO        VARCHAR2(30) NOT NULL,
  GERENTE        NUMBER(1) DEFAULT 0,
  SUPERVISOR     NUMBER(1) DEFAULT 0,
  VENDEDOR       NUMBER(1) DEFAULT 0,
  REPRESENTANTE  NUMBER(1) DEFAULT 0,
  REVENDA        NUMBER(1) DEFAULT 0,
  SUPLENTE       NUMBER(1) DEFAULT 0,
  PROMOTOR       NUMBER(1) DEFAULT 0,
  DEMONSTRADOR   NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_PERMISSAO_TIPO_AGENTE PRIMARY KEY (ID_PARAMETRO, USUARIO)
);

-- What the libraries' users may do here, through the application role.
GRANT SELECT, INSERT, UPDATE, DELETE ON MORVA_VEN.PERMISSAO_TIPO_AGENTE TO MORVA_USER;
