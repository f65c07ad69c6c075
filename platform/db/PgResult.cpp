/*
 * Gives each libpq result one owner: a move nulls its source, and reset clears a set pointer, then
 * nulls it.
 */
#include "platform/db/PgResult.h"

#include <utility>

#include <libpq-fe.h>

PgResult::PgResult(PGresult *result)
    : m_result(result)
{
}

PgResult::~PgResult()
{
    reset();
}

PgResult::PgResult(PgResult &&other) noexcept
    : m_result(std::exchange(other.m_result, nullptr))
{
}

PgResult &PgResult::operator=(PgResult &&other) noexcept
{
    if (this != &other) {
        // Frees the result held before, which the move would otherwise drop.
        reset();
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

void PgResult::reset()
{
    if (m_result)
        PQclear(std::exchange(m_result, nullptr));
}
