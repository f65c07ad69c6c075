#pragma once

// What the four courier shipment forms share when they are shown and when they send; each
// header says how a form calls its piece:
//   ShipmentDocuments.h       dsJsonDoc: documents of the hand-over, grid columns, remarks,
//                             the refusal of a send without documents
//   ShipmentRecipient.h       dsDocPartener and the recipient prefill
//   ShipmentLocalities.h      the courier locality lists, their prefix filter and Select
//   ShipmentPickupPoints.h    the courier accounts (pickup points) of SameDay, NemoExpres, FanCourier
//   ShipmentCashOnDelivery.h  the cash-on-delivery tick box
//   ShipmentRecording.h       recording an issued AWB, naming the courier's reply on failure
//   ShipmentShowing.h         whether the last showing prepared the form; a send refuses until then
// The number box is platform/ui/NumberBox.h, the number text platform/core/NumberText.h.
//
// FormShow starts by marking the form unprepared (ShipmentShowing::Preparing). A DPD-like FormShow, in order:
//   runDocuments(dsJsonDoc, paramDocumente);
//   runRecipientOfCurrentDocument(dsDocPartener, dsJsonDoc);
//   runPickupPoints(dsFirmaServiciiWeb, dsJsonDoc);        // SameDay, NemoExpres
//   dsLocalitate....openOrRefresh();
//   prefillRecipient(dsDocPartener, {ui->EditNumeDestinatar, ...});
//   paramObservatii = documentRemarks(dsJsonDoc, suffix, i);
//   ui->CheckBoxRamburs->setChecked(...); cashOnDeliveryChanged(...);
// and every send starts with m_showing.requirePrepared(), then requireDocuments(dsJsonDoc).

#include "shipment/ShipmentCashOnDelivery.h"
#include "shipment/ShipmentDocuments.h"
#include "shipment/ShipmentLocalities.h"
#include "shipment/ShipmentPickupPoints.h"
#include "shipment/ShipmentRecipient.h"
#include "shipment/ShipmentRecording.h"
#include "shipment/ShipmentShowing.h"
