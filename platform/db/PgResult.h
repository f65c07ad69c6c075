#pragma once

typedef struct pg_result PGresult;

// A statement's result as libpq hands it over, owned: released when the handle goes.
// Move-only; every result the program holds is held through one.
class PgResult
{
public:
    PgResult() = default;
    explicit PgResult(PGresult *result);
    ~PgResult();
    PgResult(PgResult &&other) noexcept;
    PgResult &operator=(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    PGresult *get() const { return m_result; }
    explicit operator bool() const { return m_result != nullptr; }
    void reset();

private:
    PGresult *m_result = nullptr;
};
