// The chances a vote group's siblings give each of its units (others_failed):
// against every state of small groups, to the bit against the counts before
// every unit all kept, and in memory that does not grow as n times k.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "rel_vote_probability.h"

using namespace rel;

namespace {

// Every state of the units but unit i: the chance that exactly k - 1 of them
// failed, and that at least k did.
void by_states(const std::vector<double> &q, int k, std::size_t i, double &exactly_k_less_one, double &at_least_k)
{
    exactly_k_less_one = 0;
    at_least_k = 0;
    const std::size_t n = q.size();
    for (unsigned long state = 0; state < (1ul << n); ++state) {
        if (state & (1ul << i)) continue;
        double chance = 1;
        int failed = 0;
        for (std::size_t u = 0; u < n; ++u) {
            if (u == i) continue;
            const bool down = state & (1ul << u);
            chance *= down ? q[u] : 1 - q[u];
            failed += down;
        }
        if (failed == k - 1) exactly_k_less_one += chance;
        if (failed >= k) at_least_k += chance;
    }
}

void expect_close(double got, double expected, const std::string &what)
{
    // Sums of products of positive factors: relative precision, also for tiny tails.
    EXPECT_LE(std::fabs(got - expected), 1e-13 * std::fabs(expected)) << what << ": got " << got << ", expected "
                                                                       << expected;
}

// The counts before every unit kept side by side (n k numbers), each unit's
// figures from the count before it and the one after it.
void with_every_count_kept(const std::vector<double> &q, int k, std::vector<double> &slope, std::vector<double> &rest)
{
    const std::size_t n = q.size();
    slope.assign(n, 0);
    rest.assign(n, 0);
    std::vector<relFailedCount> before(n, relFailedCount(k));
    for (std::size_t i = 1; i < n; ++i) {
        before[i] = before[i - 1];
        before[i].add(q[i - 1]);
    }
    relFailedCount after(k);
    std::vector<double> after_at_least(static_cast<std::size_t>(k) + 1, 0);
    for (std::size_t i = n; i-- > 0;) {
        after_at_least[static_cast<std::size_t>(k)] = after.tail();
        for (int m = k - 1; m >= 1; --m)
            after_at_least[static_cast<std::size_t>(m)] = after_at_least[static_cast<std::size_t>(m) + 1] + after.exact(m);
        double s = 0;
        double r = before[i].tail();
        for (int j = 0; j < k; ++j) {
            s += before[i].exact(j) * after.exact(k - 1 - j);
            r += before[i].exact(j) * after_at_least[static_cast<std::size_t>(k - j)];
        }
        slope[i] = s;
        rest[i] = r;
        after.add(q[i]);
    }
}

}  // namespace

TEST(VoteSiblingChances, EveryStateOfSmallGroups)
{
    const struct {
        const char *name;
        std::vector<double> q;
    } groups[] = {
        {"mixed", {0.1, 0.2, 0.3, 0.45, 0.05, 0.6, 0.9, 0.25, 0.15, 0.5}},
        {"certain and impossible units", {0.0, 1.0, 0.3, 0.0, 1.0, 0.7, 0.2}},
        {"tiny", {1e-30, 2e-30, 3e-30, 5e-31, 1e-29, 4e-30}},
        {"one unit", {0.4}},
    };
    for (const auto &g : groups) {
        const int n = static_cast<int>(g.q.size());
        for (int k = 1; k <= n; ++k) {
            std::vector<double> slope, rest;
            others_failed(g.q, k, slope, rest);
            ASSERT_EQ(slope.size(), g.q.size());
            ASSERT_EQ(rest.size(), g.q.size());
            for (std::size_t i = 0; i < g.q.size(); ++i) {
                double e = 0, a = 0;
                by_states(g.q, k, i, e, a);
                const std::string what = std::string(g.name) + ", " + std::to_string(k) + " of " + std::to_string(n) +
                                         ", unit " + std::to_string(i);
                expect_close(slope[i], e, what + ", exactly k - 1");
                expect_close(rest[i], a, what + ", at least k");
            }
        }
    }
}

// Groups larger than the block of units whose counts are all kept: halved
// several times, the counts made again are the same sums, so the figures are
// the same doubles as with every count kept.
TEST(VoteSiblingChances, HalvedGroupsGiveTheSameDoubles)
{
    for (const std::size_t n : {65u, 130u, 300u, 1000u}) {
        std::vector<double> q(n);
        for (std::size_t i = 0; i < n; ++i) q[i] = 0.5 * std::fabs(std::sin(1.0 + static_cast<double>(i) * 0.37));
        q[n / 3] = 0;
        q[n / 2] = 1;
        for (const int k : {2, 3, static_cast<int>(n / 4), static_cast<int>(n / 2), static_cast<int>(n) - 1}) {
            std::vector<double> slope, rest, kept_slope, kept_rest;
            others_failed(q, k, slope, rest);
            with_every_count_kept(q, k, kept_slope, kept_rest);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(slope[i]), std::bit_cast<std::uint64_t>(kept_slope[i]))
                    << k << " of " << n << ", unit " << i << ": " << slope[i] << " " << kept_slope[i];
                ASSERT_EQ(std::bit_cast<std::uint64_t>(rest[i]), std::bit_cast<std::uint64_t>(kept_rest[i]))
                    << k << " of " << n << ", unit " << i << ": " << rest[i] << " " << kept_rest[i];
            }
        }
    }
}

// Under an address-space limit of 48 MB above what the process holds:
// 6,000 units voted 3,000, whose counts before every unit all kept would be
// 6,000 x 3,000 doubles (144 MB). Exits 0 when the figures were made.
[[noreturn]] void siblings_of_a_large_vote_in_little_memory()
{
    long pages = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
    const rlim_t held = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit limit{held + (48u << 20), held + (48u << 20)};
    ::setrlimit(RLIMIT_AS, &limit);
    const std::size_t n = 6000;
    std::vector<double> q(n);
    for (std::size_t i = 0; i < n; ++i) q[i] = 0.3 + 0.4 * static_cast<double>(i % 7) / 7;
    std::vector<double> slope, rest;
    try {
        others_failed(q, 3000, slope, rest);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "out of memory\n");
        std::_Exit(3);
    }
    std::_Exit(slope.size() == n && slope[0] > 0 ? 0 : 4);
}

TEST(VoteSiblingChancesDeathTest, MemoryDoesNotGrowAsUnitsTimesVote)
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator maps memory of its own beside what
    // the program asks for: the limit would measure it. The normal build runs this test.
    GTEST_SKIP() << "an address-space limit measures the sanitizer's allocator";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(siblings_of_a_large_vote_in_little_memory(), ::testing::ExitedWithCode(0), "");
}
