/*
 * Turns an exception's UTF-8 what() text into a QString.
 */
#include "database/database_error.h"

namespace kinlark {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace kinlark
