/*
 * Defines the out-of-line destructor of Remotable and the message constructor of
 * RemotableException.
 */
#include "platform/soap/Remotable.h"

Remotable::~Remotable() = default;

RemotableException::RemotableException(const QString &message)
    : AppError(message)
{
}
