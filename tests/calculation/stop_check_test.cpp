// The caller's stop check is asked inside the long loops of a calculation (the
// To pass's searches in both evaluations, the importance passes and a vote
// group's units there), so a stop is felt long before the loop would end.
#include <string>

#include <gtest/gtest.h>

#include "rel_exception.h"
#include "rel_fast_tree.h"
#include "rel_importance.h"
#include "rel_output_sink.h"
#include "rel_search.h"
#include "test_support.h"

using namespace rel;

namespace {

struct SearchLimit {
    explicit SearchLimit(long long n) : saved(max_search_steps) { max_search_steps = n; }
    ~SearchLimit() { max_search_steps = saved; }
    long long saved;
};

// A stop check that asks to stop at its n-th call, counting its calls.
struct StopAtCall {
    explicit StopAtCall(int n) : n(n) {}
    int n;
    int calls = 0;
    bool operator()() { return ++calls >= n; }
};

// Runs f with the check; true when it ended with "Run stopped".
template <typename F>
bool stopped(StopAtCall &check, F f)
{
    const relScopedStopCheck scoped([&check] { return check(); });
    try {
        f();
    } catch (const relException &e) {
        EXPECT_EQ(e.error(), relError::stopped) << e.getmessage();
        return e.error() == relError::stopped;
    }
    return false;
}

// An element of mean life 1e12 h searched by steps of 1 h: without a stop its
// searches run to the step limit.
relBaseLight *slow_element(const std::string &label) { return new relBaseLight(label, relDistrElement(rel_distr_exp, 1e12, 0)); }

}  // namespace

TEST(StopCheck, StopsTheToPassOfEveryEvaluation)
{
    // A million steps per search: without a check inside, every case below
    // ends without a stop.
    const SearchLimit limit(1000000);
    const struct {
        const char *name;
        int threads;  // 0: the node operations
    } cases[] = {{"node operations", 0}, {"fast, one thread", 1}, {"fast, blocks of points on two threads", 2}};
    for (const auto &c : cases) {
        relBaseLight root("root", rel_type_or);
        root.add(slow_element("a"));
        root.add(slow_element("b"));
        kestor_test::StdoutCapture quiet;
        StopAtCall check(3);
        const bool ended_by_stop = stopped(check, [&] {
            if (c.threads == 0) {
                root.calc_Tost_To(0, 1);
            } else {
                relFastTree fast(root);
                fast.calc_To(0, 1, c.threads);
            }
        });
        EXPECT_TRUE(ended_by_stop) << c.name;
        EXPECT_EQ(check.calls, 3) << c.name;  // not asked again once it said stop
    }
}

TEST(StopCheck, StopsTheImportancePassesAndAVoteGroupWithinItsUnits)
{
    // Node by node: a tree of 200 elements stops at the 50th question.
    {
        relBaseLight root("root", rel_type_or);
        for (int i = 0; i < 200; ++i) root.add(slow_element("e" + std::to_string(i)));
        StopAtCall check(50);
        EXPECT_TRUE(stopped(check, [&] { importance_e(root, 1000); }));
        EXPECT_EQ(check.calls, 50);
    }
    // A vote group of 3,000 units voted 1,500: its siblings' chances ask
    // unit by unit, so the 7,002nd question comes within the group; the two
    // passes over the tree's 3,002 nodes ask only 6,004 times.
    {
        relBaseLight root("root", rel_type_or);
        auto *vote = new relBaseLight("vote", rel_type_vote);
        vote->vote_k = 1500;
        for (int i = 0; i < 3000; ++i) vote->add(new relBaseLight("u", relDistrElement(rel_distr_exp, 100, 0)));
        root.add(vote);
        StopAtCall check(7002);
        EXPECT_TRUE(stopped(check, [&] { importance_e(root, 50); }));
        EXPECT_EQ(check.calls, 7002);
    }
}
