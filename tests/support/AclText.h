#pragma once

#include <QString>

// POSIX ACLs written as text, "u::rw-,u:1700:r--,g::---,m::r--,o::---" (entries in the
// order the file system keeps them: owner, named users, group, named groups, mask, others),
// set and read through the file system's own attributes.

// Sets the access ACL of a file, or with `folderDefault` the default ACL of a folder. Returns
// errno (ENOTSUP where the file system keeps no ACL), 0 when set.
int setAcl(const QString &path, const QString &text, bool folderDefault = false);
// The file's access ACL as text; empty when it has none.
QString accessAclOf(const QString &path);
