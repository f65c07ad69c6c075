/*
 * Keeps the sandbox's AWBs, each courier's next series number and the session tokens behind one
 * mutex, which every public method holds for its whole run. Each change (issue, takeover, status
 * query, cancellation) is written to the state file at once when a file is given, still under the
 * lock. Tokens live only in memory, so they do not survive a restart. Numbers come from a
 * per-courier counter added to a fixed base, skipping any number that a known AWB or parcel
 * already uses.
 */
#include "tools/courier-sandbox/SandboxState.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace
{
    qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

    // First number of each courier's series, shaped like the courier's own numbers.
    qint64 seriesBase(const QString &courier)
    {
        if (courier == u"DPD")
            return 80900000000LL;
        if (courier == u"SameDay")
            return 241000000LL;
        if (courier == u"NemoExpres")
            return 5001000000LL;
        return 2004900850000LL;
    }

    // Times are stored as JSON doubles, which hold whole seconds exactly; fromJson reads them back
    // the same way.
    QJsonObject toJson(const SandboxAwb &a)
    {
        QJsonArray times;
        for (qint64 t : a.stepTimes)
            times.append(double(t));
        return QJsonObject{{"courier", a.courier},
                           {"awb", a.awb},
                           {"parcels", QJsonArray::fromStringList(a.parcels)},
                           {"recipient", a.recipient},
                           {"locality", a.locality},
                           {"cost", a.cost},
                           {"createdAt", double(a.createdAt)},
                           {"statusQueries", a.statusQueries},
                           {"stepTimes", times},
                           {"cancelled", a.cancelled},
                           {"cancelledAt", double(a.cancelledAt)}};
    }

    // Missing members read as empty, zero or false, so a short takeover entry with only courier,
    // awb and parcels still gives a full record.
    SandboxAwb fromJson(const QJsonObject &o)
    {
        SandboxAwb a;
        a.courier = o.value("courier").toString();
        a.awb = o.value("awb").toString();
        for (const QJsonValue &p : o.value("parcels").toArray())
            a.parcels.append(p.toString());
        a.recipient = o.value("recipient").toString();
        a.locality = o.value("locality").toString();
        a.cost = o.value("cost").toDouble();
        a.createdAt = qint64(o.value("createdAt").toDouble());
        a.statusQueries = o.value("statusQueries").toInt();
        for (const QJsonValue &t : o.value("stepTimes").toArray())
            a.stepTimes.append(qint64(t.toDouble()));
        a.cancelled = o.value("cancelled").toBool();
        a.cancelledAt = qint64(o.value("cancelledAt").toDouble());
        return a;
    }
}

SandboxState::SandboxState(const QString &filePath)
    : m_filePath(filePath)
{
    if (!m_filePath.isEmpty())
        load();
}

SandboxAwb SandboxState::issue(const QString &courier, int parcelCount, const QString &recipient,
                               const QString &locality, double cost)
{
    std::lock_guard lock(m_mutex);
    SandboxAwb a;
    a.courier = courier;
    // A count below 1 is raised to 1, so every AWB has at least one parcel number.
    a.awb = nextNumber(courier, qMax(1, parcelCount), a.parcels);
    a.recipient = recipient;
    a.locality = locality;
    a.cost = cost;
    a.createdAt = nowSeconds();
    a.stepTimes = {a.createdAt};
    m_awbs.append(a);
    save();
    return a;
}

void SandboxState::know(const QList<SandboxAwb> &awbs)
{
    std::lock_guard lock(m_mutex);
    // Each record is copied so its times can be reset: createdAt and stepTimes start now, while
    // the caller's statusQueries is kept and queryStatus later fills in the missing step times.
    // m_next is not touched; nextNumber skips the taken numbers instead.
    for (SandboxAwb a : awbs) {
        if (findLocked(a.courier, a.awb))
            continue;
        a.createdAt = nowSeconds();
        a.stepTimes = {a.createdAt};
        m_awbs.append(a);
    }
    save();
}

bool SandboxState::knowFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // Malformed JSON, or a top-level value that is not an array, is refused before anything is
    // taken over. Array entries that are not objects read as empty records.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    QList<SandboxAwb> awbs;
    for (const QJsonValue &v : doc.array())
        awbs.append(fromJson(v.toObject()));
    know(awbs);
    return true;
}

std::optional<SandboxAwb> SandboxState::find(const QString &courier, const QString &awb) const
{
    std::lock_guard lock(m_mutex);
    // Reuses the lookup of the mutating methods; the record is copied out while the lock is held.
    if (auto *a = const_cast<SandboxState *>(this)->findLocked(courier, awb))
        return *a;
    return std::nullopt;
}

std::optional<SandboxAwb> SandboxState::findByParcel(const QString &courier, const QString &parcel) const
{
    std::lock_guard lock(m_mutex);
    for (const SandboxAwb &a : m_awbs)
        if (a.courier == courier && a.parcels.contains(parcel))
            return a;
    return std::nullopt;
}

std::optional<SandboxAwb> SandboxState::queryStatus(const QString &courier, const QString &awb, int lastStep)
{
    std::lock_guard lock(m_mutex);
    SandboxAwb *a = findLocked(courier, awb);
    if (!a)
        return std::nullopt;
    // The copy keeps the query count from before this query. Example with lastStep 3: a new AWB (0
    // queries, one step time) reports step 0 and appends nothing. The second query reports step 1
    // and appends a time. The fourth reports step 3, and later ones report step 3 again without
    // adding times.
    SandboxAwb reported = *a;
    const int step = reportedStep(*a, lastStep);
    while (a->stepTimes.size() <= step)
        a->stepTimes.append(nowSeconds());
    ++a->statusQueries;
    reported.stepTimes = a->stepTimes;
    save();
    return reported;
}

SandboxState::CancelResult SandboxState::cancel(const QString &courier, const QString &awb)
{
    std::lock_guard lock(m_mutex);
    SandboxAwb *a = findLocked(courier, awb);
    if (!a)
        return CancelResult::Unknown;
    // A repeated cancel changes nothing and does not save.
    if (a->cancelled)
        return CancelResult::AlreadyCancelled;
    a->cancelled = true;
    a->cancelledAt = nowSeconds();
    save();
    return CancelResult::Done;
}

QList<SandboxAwb> SandboxState::all() const
{
    std::lock_guard lock(m_mutex);
    return m_awbs;
}

QString SandboxState::newToken()
{
    std::lock_guard lock(m_mutex);
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    m_tokens.insert(token);
    return token;
}

bool SandboxState::isToken(const QString &token) const
{
    std::lock_guard lock(m_mutex);
    return m_tokens.contains(token);
}

int SandboxState::reportedStep(const SandboxAwb &record, int lastStep)
{
    // The query count can grow past lastStep without the reported step moving.
    return qMin(record.statusQueries, lastStep);
}

// Callers must hold m_mutex. The pointer stays valid only until m_awbs changes.
SandboxAwb *SandboxState::findLocked(const QString &courier, const QString &awb)
{
    for (SandboxAwb &a : m_awbs)
        if (a.courier == courier && a.awb == awb)
            return &a;
    return nullptr;
}

QString SandboxState::nextNumber(const QString &courier, int parcelCount, QStringList &parcels)
{
    // DPD numbers every parcel in the shipment's own series, the first one being the shipment;
    // the others number parcels by position behind the AWB.
    const bool dpd = courier == u"DPD";
    // Every try moves the counter on, so a skipped number is never tried again. Example: the first
    // DPD AWB with 2 parcels gets 80900000001 with parcels 80900000001 and 80900000002, and the
    // counter goes from 1 to 3. The first SameDay AWB is 1SDY241000001, with parcel
    // 1SDY241000001001.
    for (;;) {
        const qint64 n = seriesBase(courier) + m_next.value(courier, 1);
        m_next[courier] = m_next.value(courier, 1) + (dpd ? parcelCount : 1);
        const QString awb = courier == u"SameDay" ? QStringLiteral("1SDY") + QString::number(n) : QString::number(n);
        QStringList numbers;
        for (int k = 0; k < parcelCount; ++k)
            numbers.append(dpd ? QString::number(n + k) : awb + QStringLiteral("%1").arg(k + 1, 3, 10, QChar(u'0')));
        // A number the sandbox already knows (an AWB taken over from the demo) is skipped.
        const bool taken = findLocked(courier, awb)
            || std::any_of(m_awbs.cbegin(), m_awbs.cend(), [&](const SandboxAwb &a) {
                   return a.courier == courier
                       && std::any_of(numbers.cbegin(), numbers.cend(), [&](const QString &p) { return a.parcels.contains(p); });
               });
        if (!taken) {
            parcels = numbers;
            return awb;
        }
    }
}

void SandboxState::load()
{
    QFile f(m_filePath);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // An unreadable or malformed file gives an empty object, so the state starts empty. This runs
    // from the constructor, before any other thread can reach the state.
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonObject next = root.value("next").toObject();
    for (auto it = next.begin(); it != next.end(); ++it)
        m_next.insert(it.key(), qint64(it.value().toDouble()));
    for (const QJsonValue &v : root.value("awbs").toArray())
        m_awbs.append(fromJson(v.toObject()));
}

void SandboxState::save() const
{
    if (m_filePath.isEmpty())
        return;
    QJsonObject next;
    for (auto it = m_next.begin(); it != m_next.end(); ++it)
        next.insert(it.key(), double(it.value()));
    QJsonArray awbs;
    for (const SandboxAwb &a : m_awbs)
        awbs.append(toJson(a));
    // QSaveFile replaces the state file only on commit, so a failed write leaves the previous file
    // in place. A failed open drops this save silently.
    QSaveFile f(m_filePath);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QJsonDocument(QJsonObject{{"next", next}, {"awbs", awbs}}).toJson());
    f.commit();
}
