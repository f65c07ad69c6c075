#pragma once

#include <QByteArray>

// A file's access ACL as the file system keeps it: the system.posix_acl_access attribute,
// carried as its bytes so that it is given to another file exactly as it stood.
class AccessAcl
{
public:
    // The ACL of the file at the path (a link in its last place is not followed); none when
    // the file has none or its file system keeps no ACLs. Returns errno when it cannot be read.
    static int read(const QByteArray &path, AccessAcl &acl);

    bool isEmpty() const { return m_bytes.isEmpty(); }

    // Leaves the file's own group (its group entry) no more than others have.
    void cutGroupToOthers();

    // Makes this the open file's ACL: any other it has (one from its folder's default ACL) is
    // replaced, and with none here the file keeps none. Returns errno when it cannot.
    int giveTo(int fd) const;

private:
    QByteArray m_bytes;
};
