#pragma once

#include "tests/fakes/FakeHttpServer.h"

// The four courier services as the program meets them, answering the way the real ones
// do (see each constructor for the default answers); tests replace answers with route().

// FanCourier's integration service: CSV import, labels, tracking, cancellation.
class FakeFanCourier : public FakeHttpServer
{
public:
    explicit FakeFanCourier(Scheme scheme = Scheme::Https);
    static QByteArray labelHtml();
};

// DPD: shipment creation (the reply of dpdShipmentReply()), label PDF of the parcels,
// cancellation.
class FakeDpd : public FakeHttpServer
{
public:
    explicit FakeDpd(Scheme scheme = Scheme::Http);
};

// DPD's creation reply: shipment 80912345678 with parcels 80912345678 and 80912345679.
QByteArray dpdShipmentReply();

// SameDay: authentication, AWB creation (201, two parcels), label download, status, deletion.
class FakeSameDay : public FakeHttpServer
{
public:
    explicit FakeSameDay(Scheme scheme = Scheme::Http);
    QByteArray token = "sd-token-1";
};

// NemoExpres: AWB creation (200, number 5001234567), HTML and PDF label, status, status change.
class FakeNemo : public FakeHttpServer
{
public:
    explicit FakeNemo(Scheme scheme = Scheme::Http);
};

// A small one-page PDF as the services send it.
QByteArray fakePdf(const QByteArray &label);
