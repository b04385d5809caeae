-- Tables the server packages keep their data in: the job queue, the users' rights and the
-- accounting inconsistencies of a session. Oracle DDL, run through the dialect translator.

-- The job queue of MORVA.PKG_NOTIFICACAO and the job runner (Oracle's DBA_JOBS columns).
CREATE TABLE DBA_JOBS (
  JOB          NUMBER NOT NULL PRIMARY KEY,
  LOG_USER     VARCHAR2(128),
  PRIV_USER    VARCHAR2(128),
  SCHEMA_USER  VARCHAR2(128),
  LAST_DATE    DATE,
  THIS_DATE    DATE,
  NEXT_DATE    DATE NOT NULL,
  TOTAL_TIME   NUMBER,
  BROKEN       VARCHAR2(1) DEFAULT 'N' NOT NULL,
  "INTERVAL"   VARCHAR2(200),
  FAILURES     NUMBER DEFAULT 0,
  WHAT         VARCHAR2(4000) NOT NULL
);

-- Rights read by MORVA.PKG_MORVA.get_NO_INSERT / get_NO_UPDATE / get_NO_DELETE: 1 refuses.
-- A row with PROGRAMA holds for that program (MORVA.PKG_MORVA.SET_PROGRAMA); the row without
-- PROGRAMA holds for the others. No row: 0.
CREATE TABLE MORVA.DIREITO_USUARIO (
  USERNAME   VARCHAR2(128) NOT NULL,
  PROGRAMA   VARCHAR2(100),
  NO_INSERT  NUMBER(1) DEFAULT 0,
  NO_UPDATE  NUMBER(1) DEFAULT 0,
  NO_DELETE  NUMBER(1) DEFAULT 0
);

-- Written by MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; each session sees its
-- own rows, which survive commits.
CREATE GLOBAL TEMPORARY TABLE MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(4),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(20),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;
