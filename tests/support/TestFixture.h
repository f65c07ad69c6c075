#pragma once

#include <memory>
#include <utility>

#include <QLocale>

// The locale the tests compare texts, dates and numbers against (Romanian unless a test
// asks for another).
void pinTestLocale(const QLocale &locale = QLocale(QLocale::Romanian, QLocale::Romania));

// A test case's fixture: create() pins the locale and makes the fixture, reset() readies it
// for the next test function, release() lets it go. Each test file passes its own fixture
// data (tables, rows, accounts) to create() or to the fixture's own helpers.
//
//     TestFixture<ProcAwbFixture> f;
//     void initTestCase() { f.create(); }
//     void init() { f.reset(); }
//     void cleanupTestCase() { f.release(); }
template <typename Fixture>
class TestFixture
{
public:
    template <typename... Args>
    void create(Args &&...args)
    {
        pinTestLocale();
        m_fixture = std::make_unique<Fixture>(std::forward<Args>(args)...);
    }
    void reset() { m_fixture->reset(); }
    void release() { m_fixture.reset(); }

    Fixture *operator->() const { return m_fixture.get(); }
    Fixture &operator*() const { return *m_fixture; }

private:
    std::unique_ptr<Fixture> m_fixture;
};
