// SPDX-License-Identifier: GPL-3.0-or-later
// A loop that reads records or lines until its reader says there are no more.
// A reader that kept handing back its last record (a scan that re-reads it
// after a write) would hold such a loop until the test's time-out kills it;
// with a bound taken from the fixture's size, the test fails at once and the
// failure names the loop.
#pragma once

#include <gtest/gtest.h>
#include <string>

namespace panelry::test {

class ScanBound {
public:
    // `loop` names the loop in the failure; `most` is how many records its
    // fixture holds, the most it can read.
    ScanBound(std::string loop, long long most)
        : m_loop(std::move(loop))
        , m_most(most)
    {
    }

    // Counts one record read; false, and a failure, once more were read than
    // the fixture holds.
    bool more()
    {
        if (++m_read <= m_most)
            return true;
        ADD_FAILURE() << m_loop << ": read " << m_read << " records from a fixture of " << m_most
                      << "; the reader does not come to its end";
        return false;
    }

private:
    std::string m_loop;
    long long m_most;
    long long m_read = 0;
};

} // namespace panelry::test
