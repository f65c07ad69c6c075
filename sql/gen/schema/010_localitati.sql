-- The couriers' locality lists. Several localities of one county may share a name; the
-- lists tell them apart by municipality (DPD) or parent locality (SameDay).

CREATE TABLE localitate_fan (
    localitate text NOT NULL,
    judet      text NOT NULL
);
CREATE INDEX localitate_fan_localitate ON localitate_fan (localitate);

CREATE TABLE localitate_dpd (
    name         text NOT NULL,
    municipality text,
    region       text,
    id           text PRIMARY KEY,
    countryid    text NOT NULL DEFAULT '642'
);
CREATE INDEX localitate_dpd_name ON localitate_dpd (name, region);

CREATE TABLE localitate_smd (
    localitate     text NOT NULL,
    cod_judet      text,
    localitate_sup text,
    id_localitate  text PRIMARY KEY,
    cod_postal     text,
    judet          text NOT NULL,
    id_judet       text NOT NULL
);
CREATE INDEX localitate_smd_localitate ON localitate_smd (localitate, judet);

CREATE TABLE localitate_nemo (
    localitate text NOT NULL,
    judet      text NOT NULL
);
CREATE INDEX localitate_nemo_localitate ON localitate_nemo (localitate);
