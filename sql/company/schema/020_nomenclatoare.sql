-- Company nomenclatures: partners, articles, warehouses, counties and localities, bank
-- accounts, courier accounts and the FanCourier choice lists.

CREATE TABLE judet (
    judet        varchar(50) NOT NULL,
    cod_judet    varchar(2)  NOT NULL,
    discontinued boolean     NOT NULL DEFAULT false,
    PRIMARY KEY (judet, cod_judet)
);

CREATE TABLE localitate_judet_tara (
    localitate            text NOT NULL,
    judet                 text NOT NULL,
    cod_iso_tara          text NOT NULL DEFAULT 'RO',
    cod_postal_localitate text
);
CREATE INDEX localitate_judet_tara_localitate ON localitate_judet_tara (localitate);

-- Customers with their head office address.
CREATE TABLE partener (
    partener                  varchar(100) PRIMARY KEY,
    cod_fiscal                varchar(20),
    da_nu_persoana_juridica   boolean NOT NULL DEFAULT true,
    mod_livrare_marfa_default varchar(25),
    judet                     varchar(50),
    localitate                text,
    strada                    text,
    nr_strada                 text,
    adresa                    text,
    cod_postal                varchar(10),
    telefon                   varchar(50),
    email_adr                 varchar(100),
    contacte_telefoane        text
);

-- A customer's work points (shops, branches) with their own address.
CREATE TABLE partener_punct_lucru (
    partener             varchar(100) NOT NULL REFERENCES partener ON UPDATE CASCADE ON DELETE CASCADE,
    partener_punct_lucru varchar(50)  NOT NULL,
    judet                varchar(50),
    localitate           text,
    strada               text,
    nr_strada            text,
    adresa               text,
    cod_postal           varchar(10),
    telefon              varchar(50),
    email_adr            varchar(50),
    PRIMARY KEY (partener, partener_punct_lucru)
);

-- Articles: stockable goods, finished products and services; the gross weight is per unit.
CREATE TABLE articol (
    articol            varchar(200) PRIMARY KEY,
    den_scurta         varchar(30),
    um                 varchar(5) NOT NULL DEFAULT 'buc',
    da_nu_stocabil     boolean NOT NULL DEFAULT true,
    da_nu_produs_finit boolean NOT NULL DEFAULT false,
    greutate_bruta     double precision
);

CREATE TABLE magazie (
    magazie        varchar(5) PRIMARY KEY,
    denumire       text,
    eu_punct_lucru varchar(50)
);

-- The company's bank accounts; da_nu_implicit marks the account used for cash on delivery.
CREATE TABLE eu_banca (
    banca                       varchar(100) NOT NULL,
    cont_banca                  varchar(28)  NOT NULL,
    moneda                      varchar(3)   NOT NULL DEFAULT 'RON',
    da_nu_implicit              boolean      NOT NULL DEFAULT false,
    da_nu_implicit_pos          boolean      NOT NULL DEFAULT false,
    conts                       varchar(7),
    conta                       varchar(25),
    jurnal                      varchar(10),
    eu_punct_lucru              varchar(50),
    tip_cont_banca              varchar(10),
    nr_zile_medie_an_default    integer,
    zile_decalaj_dobinda_finala integer,
    discontinued                boolean      NOT NULL DEFAULT false,
    partener_dividende          varchar(100),
    PRIMARY KEY (banca, cont_banca)
);

-- Bank accounts an operator may not use.
CREATE TABLE emitent_eu_banca_interzis (
    emitent    varchar(100) NOT NULL REFERENCES emitent ON UPDATE CASCADE ON DELETE CASCADE,
    banca      varchar(100) NOT NULL,
    cont_banca varchar(28)  NOT NULL,
    PRIMARY KEY (emitent, banca, cont_banca),
    FOREIGN KEY (banca, cont_banca) REFERENCES eu_banca ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE fc_tip_serviciu (
    tip_serviciu text PRIMARY KEY
);

CREATE TABLE fc_tip_plata (
    tip_plata text PRIMARY KEY
);

CREATE TABLE fc_observatii (
    observatie text PRIMARY KEY
);

-- Courier accounts: one row per courier account (pickup point); client_den names the
-- account and is the place of issue recorded with each AWB.
CREATE TABLE firma_servicii_web (
    firma               text NOT NULL,
    client_id           text NOT NULL,
    client_den          text,
    user_name           text NOT NULL,
    user_pass           text,
    adresa_ip           text,
    protocol_transmisie text,
    id_eu               text,
    nume_eu             text,
    magazie             text,
    eu_punct_lucru      varchar(50)
);
CREATE UNIQUE INDEX firma_servicii_web_cont ON firma_servicii_web (firma, client_id, coalesce(client_den, ''));
