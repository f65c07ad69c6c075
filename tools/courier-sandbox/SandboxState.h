#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

// One AWB issued by a sandbox courier.
struct SandboxAwb
{
    QString courier;
    QString awb;
    QStringList parcels;
    QString recipient;
    QString locality;
    double cost = 0;
    qint64 createdAt = 0;
    int statusQueries = 0;    // status queries answered so far; the status moves on with each
    QList<qint64> stepTimes;  // when each status step was reached (seconds since 1970, UTC)
    bool cancelled = false;
    qint64 cancelledAt = 0;
};

// The AWBs of the four sandbox couriers, shared by the request handlers (which run on
// several threads) and kept in a JSON file across runs when a file is given.
class SandboxState
{
public:
    enum class CancelResult { Done, Unknown, AlreadyCancelled };

    explicit SandboxState(const QString &filePath = {});

    SandboxAwb issue(const QString &courier, int parcelCount, const QString &recipient, const QString &locality,
                     double cost);
    // Takes over AWBs issued before this sandbox ran (the demo database's), unless it already
    // knows them; their numbers are never issued again.
    void know(const QList<SandboxAwb> &awbs);
    // Reads such AWBs from a JSON array of {"courier", "awb", "parcels"}, each with the number of
    // status steps it has gone through ("statusQueries", so that its status goes on from the one
    // the register holds); false when unreadable.
    bool knowFromFile(const QString &path);
    std::optional<SandboxAwb> find(const QString &courier, const QString &awb) const;
    std::optional<SandboxAwb> findByParcel(const QString &courier, const QString &parcel) const;
    // The step to report now (the number of queries so far, capped at lastStep); the next query
    // reports the step after it.
    std::optional<SandboxAwb> queryStatus(const QString &courier, const QString &awb, int lastStep);
    CancelResult cancel(const QString &courier, const QString &awb);
    QList<SandboxAwb> all() const;

    QString newToken();
    bool isToken(const QString &token) const;

    static int reportedStep(const SandboxAwb &record, int lastStep);

private:
    SandboxAwb *findLocked(const QString &courier, const QString &awb);
    QString nextNumber(const QString &courier, int parcelCount, QStringList &parcels);
    void load();
    void save() const;

    QString m_filePath;
    mutable std::mutex m_mutex;
    QList<SandboxAwb> m_awbs;
    QHash<QString, qint64> m_next;
    QSet<QString> m_tokens;
};
