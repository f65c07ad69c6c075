#pragma once

// Whether a shipment form holds the shipment it was last shown for, shared by the four forms.
//
// A showing that fails part-way (a statement the database refuses) leaves the form's fields
// and datasets partly on the previous shipment; a send would then issue an AWB with the
// previous shipment's data and record it under the new documents. So a form counts as
// prepared only after a showing that ended without an error, and its send refuses until then
// (also when it was never shown).
//
// How a form uses it:
//   FormShow:  ShipmentShowing::Preparing preparing(m_showing);  // the very first line
//   send:      m_showing.requirePrepared();                      // the very first step
class ShipmentShowing
{
public:
    // Marks the form unprepared for as long as it lives, and prepared when it ends other than
    // by an exception: however FormShow is reached, the state follows how it ended.
    class Preparing
    {
    public:
        explicit Preparing(ShipmentShowing &showing);
        ~Preparing();
        Preparing(const Preparing &) = delete;
        Preparing &operator=(const Preparing &) = delete;

    private:
        ShipmentShowing &m_showing;
        int m_exceptionsAtStart;
    };

    // Refuses a send unless the last showing prepared the form.
    void requirePrepared() const;

private:
    bool m_prepared = false;
};
