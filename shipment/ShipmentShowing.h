#pragma once

#include <functional>

// Whether a shipment form holds the shipment it was last shown for, shared by the four forms.
//
// A showing that fails part-way (a statement the database refuses) leaves the form's fields
// and datasets partly on the previous shipment; a send would then issue an AWB with the
// previous shipment's data and record it under the new documents. So a form counts as
// prepared only after a showing that ended without an error, and its send refuses until then
// (also when it was never shown).
//
// How a form uses it:
//   showEvent:  runGuarded([this] { m_showing.prepare([this] { FormShow(); }); });
//   send:       m_showing.requirePrepared();  // the very first step
class ShipmentShowing
{
public:
    // Runs a showing's preparation. The form is unprepared while it runs and prepared when it
    // ends without an exception; an exception goes on to the caller.
    void prepare(const std::function<void()> &formShow);

    // Refuses a send unless the last showing prepared the form.
    void requirePrepared() const;

private:
    bool m_prepared = false;
};
