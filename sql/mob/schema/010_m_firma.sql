-- The central company directory: where each company's database lives.
CREATE TABLE m_firma (
    nume_firma varchar(200) PRIMARY KEY,
    ip         text NOT NULL,
    port       integer NOT NULL DEFAULT 5432,
    db_name    text NOT NULL,
    activ      boolean NOT NULL DEFAULT true
);
