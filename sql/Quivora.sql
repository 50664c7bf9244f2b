-- The working database's shared table StatusLista, one row per list run.
--
-- This file creates no database itself: the database file is named by the
-- caller, who puts these two lines before the file and runs the whole with
-- isql-fb (scripts/create-working-db <folder> does exactly that):
--
--   SET SQL DIALECT 3;
--   CREATE DATABASE '<folder>/Quivora.FDB' USER 'SYSDBA' DEFAULT CHARACTER SET LATIN1;
--
-- The program never creates the working database; it must exist before the
-- first run, next to the source database.

CREATE GENERATOR GEN_STATUSLISTA_ID;

CREATE TABLE StatusLista (
  ID               INTEGER NOT NULL PRIMARY KEY,
  IDVENDEDOR       INTEGER,
  DATASAIDA        DATE,
  HORAINICIO       TIME,
  HORAFIM          TIME,
  LISTAFINALIZADA  CHAR(1)
);

-- The program inserts rows with ID left NULL; the database numbers them.
SET TERM ^ ;
CREATE TRIGGER StatusLista_BI FOR StatusLista
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_STATUSLISTA_ID;
END^
SET TERM ; ^

-- Runs take turns through rows of this table: one run per seller at a time,
-- one schema change at a time. A lock is a row inserted and never committed,
-- so the table always reads empty. The program creates it on a working
-- database made before it existed.
CREATE TABLE QuivoraTravas (
  Nome VARCHAR(64) NOT NULL PRIMARY KEY
);

COMMIT;
