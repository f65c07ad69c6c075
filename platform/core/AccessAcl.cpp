/*
 * Reads, trims and applies a file's POSIX access ACL as the raw bytes of its extended attribute.
 * read fills an AccessAcl from a path, cutGroupToOthers edits the group entry's permission bits in
 * those bytes, and giveTo writes them onto an open file, or removes its ACL when none was read.
 * Errors come back as errno values, with a missing attribute or an unsupported file system counted
 * as no ACL.
 */
#include "platform/core/AccessAcl.h"

#include <cerrno>

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/xattr.h>

#include <QtEndian>

namespace
{
    const char kAttribute[] = "system.posix_acl_access";

    // No attribute, or a file system without them: the file has no ACL.
    bool meansNone(int error)
    {
        return error == ENODATA || error == ENOTSUP;
    }

    // The attribute holds a version, then entries of {tag, perm, id}, all little-endian.
    constexpr qsizetype kHeader = sizeof(posix_acl_xattr_header);
    constexpr qsizetype kEntry = sizeof(posix_acl_xattr_entry);
    static_assert(kEntry == 8, "an ACL entry is 8 bytes in the attribute");
}

int AccessAcl::read(const QByteArray &path, AccessAcl &acl)
{
    // Cleared first, so every early return leaves acl empty.
    acl.m_bytes.clear();
    // The size may change between asking and reading: ask again then.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const ssize_t size = ::lgetxattr(path.constData(), kAttribute, nullptr, 0);
        if (size < 0)
            return meansNone(errno) ? 0 : errno;
        QByteArray bytes(qsizetype(size), '\0');
        const ssize_t n = ::lgetxattr(path.constData(), kAttribute, bytes.data(), size_t(bytes.size()));
        if (n >= 0) {
            bytes.truncate(n);
            acl.m_bytes = bytes;
            return 0;
        }
        // ERANGE means the attribute grew after its size was asked; the loop asks again, and after
        // ten attempts ERANGE is returned.
        if (errno != ERANGE)
            return meansNone(errno) ? 0 : errno;
    }
    return ERANGE;
}

void AccessAcl::cutGroupToOthers()
{
    const auto tagAt = [this](qsizetype entry) { return qFromLittleEndian<quint16>(m_bytes.constData() + entry); };
    const auto permAt = [this](qsizetype entry) { return qFromLittleEndian<quint16>(m_bytes.constData() + entry + 2); };
    qsizetype groupEntry = -1;
    quint16 others = 0;
    // Example: group rwx (7) and others r-x (5) leave the group 7 & 5 = 5. With no other entry,
    // others stays 0 and the group loses every permission.
    for (qsizetype entry = kHeader; entry + kEntry <= m_bytes.size(); entry += kEntry) {
        if (tagAt(entry) == ACL_GROUP_OBJ)
            groupEntry = entry;
        else if (tagAt(entry) == ACL_OTHER)
            others = permAt(entry);
    }
    if (groupEntry >= 0)
        qToLittleEndian<quint16>(quint16(permAt(groupEntry) & others), m_bytes.data() + groupEntry + 2);
}

int AccessAcl::giveTo(int fd) const
{
    if (!m_bytes.isEmpty())
        return ::fsetxattr(fd, kAttribute, m_bytes.constData(), size_t(m_bytes.size()), 0) == 0 ? 0 : errno;
    return ::fremovexattr(fd, kAttribute) == 0 || meansNone(errno) ? 0 : errno;
}
