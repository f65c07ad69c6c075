-- The AWB register: one row per AWB and document, the parcels of multi-parcel AWBs, and the
-- view the lists read with the issuing courier account.

CREATE TABLE awb (
    id              bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    awb             text        NOT NULL CHECK (btrim(awb) <> ''),
    firma_curier    text        NOT NULL,
    data_doc        date        NOT NULL,
    tip_doc         varchar(7)  NOT NULL,
    nr_doc          varchar(15) NOT NULL,
    data_awb        date        NOT NULL DEFAULT current_date,
    tip_flux_awb    text,
    tip_awb         text,
    loc_emitere_awb text,
    status          varchar(500),
    data_status     timestamp,
    val_fara_tva    double precision,
    data_awb_fact   date,
    UNIQUE (awb, firma_curier, data_doc, tip_doc, nr_doc),
    FOREIGN KEY (data_doc, tip_doc, nr_doc) REFERENCES doc ON UPDATE CASCADE
);
CREATE INDEX awb_doc ON awb (data_doc, tip_doc, nr_doc);

CREATE TABLE awb_colete (
    awb          text NOT NULL,
    nr_colet     text NOT NULL,
    firma_curier text,
    PRIMARY KEY (awb, nr_colet)
);

CREATE VIEW view_awb AS
SELECT a.awb,
       a.firma_curier,
       a.data_awb,
       a.tip_flux_awb,
       a.tip_awb,
       a.loc_emitere_awb,
       a.status,
       a.data_status,
       a.val_fara_tva,
       a.data_awb_fact,
       a.data_doc,
       a.tip_doc,
       a.nr_doc,
       f.client_id,
       f.user_name,
       f.user_pass,
       f.protocol_transmisie,
       f.adresa_ip
  FROM awb a
  LEFT JOIN LATERAL (
        SELECT w.client_id, w.user_name, w.user_pass, w.protocol_transmisie, w.adresa_ip
          FROM firma_servicii_web w
         WHERE w.firma = a.firma_curier AND w.client_den = a.loc_emitere_awb
         ORDER BY w.client_id
         LIMIT 1) f ON true;
