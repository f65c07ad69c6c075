/*
 * Converts between the short text form of a POSIX ACL and the binary value that Linux keeps in the
 * system.posix_acl_access and system.posix_acl_default extended attributes, and sets or reads
 * those attributes. bytesOf writes a little-endian version header, then one 8-byte entry (tag,
 * permissions, id) for each comma-separated text entry. textOf walks those entries back into text.
 * Both map between letters and tags through kTags.
 */
#include "tests/support/AclText.h"

#include <cerrno>

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/xattr.h>

#include <QFile>
#include <QStringList>
#include <QtEndian>

namespace
{
    // The letters u and g appear twice each, told apart by whether the entry carries an id: named
    // entries map to ACL_USER or ACL_GROUP, unnamed ones to the _OBJ tags.
    const struct
    {
        char letter;
        quint16 tag;
    } kTags[] = {{'u', ACL_USER_OBJ}, {'u', ACL_USER}, {'g', ACL_GROUP_OBJ}, {'g', ACL_GROUP}, {'m', ACL_MASK}, {'o', ACL_OTHER}};

    void append16(QByteArray &bytes, quint16 value)
    {
        char le[2];
        qToLittleEndian(value, le);
        bytes.append(le, 2);
    }

    void append32(QByteArray &bytes, quint32 value)
    {
        char le[4];
        qToLittleEndian(value, le);
        bytes.append(le, 4);
    }

    QByteArray bytesOf(const QString &text)
    {
        QByteArray bytes;
        append32(bytes, POSIX_ACL_XATTR_VERSION);
        for (const QString &entry : text.split(u',')) {
            const QStringList parts = entry.split(u':');
            // An entry is named when its middle field is non-empty: "u:1700:r--" becomes ACL_USER
            // with id 1700, while "u::rw-" becomes ACL_USER_OBJ.
            const bool named = !parts.value(1).isEmpty();
            quint16 tag = 0;
            for (const auto &t : kTags) {
                const bool tagNamed = t.tag == ACL_USER || t.tag == ACL_GROUP;
                if (parts.value(0) == QLatin1Char(t.letter) && tagNamed == named)
                    tag = t.tag;
            }
            const QString rwx = parts.value(2);
            // Letters may come in any order and dashes are ignored, so "r-x" gives
            // ACL_READ|ACL_EXECUTE.
            const quint16 perm = (rwx.contains(u'r') ? ACL_READ : 0) | (rwx.contains(u'w') ? ACL_WRITE : 0)
                                 | (rwx.contains(u'x') ? ACL_EXECUTE : 0);
            append16(bytes, tag);
            append16(bytes, perm);
            // Unnamed entries carry ACL_UNDEFINED_ID as their id.
            append32(bytes, named ? parts.value(1).toUInt() : quint32(ACL_UNDEFINED_ID));
        }
        return bytes;
    }

    QString textOf(const QByteArray &bytes)
    {
        QStringList entries;
        // Starts after the 4-byte header and reads only whole entries; trailing bytes shorter than
        // an entry are ignored.
        for (qsizetype at = sizeof(posix_acl_xattr_header); at + qsizetype(sizeof(posix_acl_xattr_entry)) <= bytes.size();
             at += sizeof(posix_acl_xattr_entry)) {
            const quint16 tag = qFromLittleEndian<quint16>(bytes.constData() + at);
            const quint16 perm = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
            const quint32 id = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
            QChar letter = u'?';
            for (const auto &t : kTags)
                if (t.tag == tag)
                    letter = QLatin1Char(t.letter);
            const bool named = tag == ACL_USER || tag == ACL_GROUP;
            const QString rwx = QString(perm & ACL_READ ? u'r' : u'-') + (perm & ACL_WRITE ? u'w' : u'-') + (perm & ACL_EXECUTE ? u'x' : u'-');
            // A tag that kTags lacks prints as '?'. Named entries print their id and the others an
            // empty middle field, so "u::rw-" reads back as it was written.
            entries << QStringLiteral("%1:%2:%3").arg(letter).arg(named ? QString::number(id) : QString(), rwx);
        }
        return entries.join(u',');
    }
}

int setAcl(const QString &path, const QString &text, bool folderDefault)
{
    const QByteArray bytes = bytesOf(text);
    const char *attribute = folderDefault ? "system.posix_acl_default" : "system.posix_acl_access";
    // With flags 0, the attribute is created or replaced; errno is returned only after a failed
    // call.
    return ::setxattr(QFile::encodeName(path).constData(), attribute, bytes.constData(), size_t(bytes.size()), 0) == 0 ? 0 : errno;
}

QString accessAclOf(const QString &path)
{
    char buffer[4096];
    // The 4096-byte buffer holds the header and up to 511 entries; a failed read or an empty value
    // gives empty text.
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", buffer, sizeof buffer);
    return n > 0 ? textOf(QByteArray(buffer, n)) : QString();
}
