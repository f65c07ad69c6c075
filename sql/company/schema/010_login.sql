-- Operators, applications and the login log of a company database.
CREATE TABLE emitent (
    emitent                  varchar(100) PRIMARY KEY,
    nume                     varchar(200),
    operator_parola          text NOT NULL,
    eu_punct_lucru           varchar(50) NOT NULL,
    cod_casier_pos           varchar(10),
    da_nu_modif_data_listare boolean NOT NULL DEFAULT false,
    magazie_sursa_default    varchar(5),
    da_nu_fact_pe_calc       boolean NOT NULL DEFAULT false,
    email                    text,
    telefon                  text,
    activ                    boolean NOT NULL DEFAULT true
);

CREATE TABLE aplicatie_mob (
    aplicatie_mob varchar(100) PRIMARY KEY,
    descriere     text,
    activ         boolean NOT NULL DEFAULT true
);

CREATE TABLE aplicatie_mob_emitent (
    aplicatie_mob varchar(100) NOT NULL REFERENCES aplicatie_mob,
    emitent       varchar(100) NOT NULL REFERENCES emitent,
    rol           text,
    PRIMARY KEY (aplicatie_mob, emitent)
);

-- The company's own record (one row).
CREATE TABLE eu (
    eu            varchar(100) PRIMARY KEY,
    denumire      text,
    cod_fiscal    varchar(20),
    adresa        text,
    jas_ip        text
);

CREATE TABLE super_login_log_apl (
    id       bigserial PRIMARY KEY,
    utiliz   varchar(200),
    aplic    varchar(200),
    actiune  varchar(100),
    momentul timestamp NOT NULL DEFAULT now()
);
