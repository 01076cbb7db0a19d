#pragma once
// Brings a list back into the order a full selection sort by key would give it, when the
// list was in that order except at a few "dirty" positions (appended or changed elements).
//
// The selection sort swaps, for each position i, the first smallest key of positions i..
// into i. Positions outside the dirty set hold a sorted sequence, and only dirty elements can
// be smaller than a clean one at i, so:
//  - a run of clean positions whose keys are <= the smallest dirty key needs no swap (each is
//    the first minimum of its suffix), and, being sorted, its end is found by bisection;
//  - at the first position that is dirty, or clean with a key above the smallest dirty key,
//    the sort's step is done exactly: the suffix minimum is the smaller of the first clean
//    key and the least dirty key, its first occurrence the smallest position holding it; the
//    swap sends the old element there, and that position becomes dirty if it was clean;
//  - once no dirty position is left, the rest is sorted and the sort would not touch it.
// Every step is the literal sort's, so the result is the same list, element for element.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

struct DirtySet {
    std::vector<uint8_t> flag; // one per position
    std::vector<int> list;     // the dirty positions, unordered
    void grow(size_t n) {
        if (flag.size() < n) flag.resize(n, 0);
    }
    void mark(int p) {
        if (!flag[size_t(p)]) {
            flag[size_t(p)] = 1;
            list.push_back(p);
        }
    }
    void unmark(int p) {
        if (!flag[size_t(p)]) return;
        flag[size_t(p)] = 0;
        list.erase(std::find(list.begin(), list.end(), p));
    }
    bool is(int p) const { return flag[size_t(p)] != 0; }
    void clear() {
        for (int p : list)
            flag[size_t(p)] = 0;
        list.clear();
    }
};

// key(p) reads the key at position p; swap(a, b) exchanges two positions. Sorts [begin, end).
template <class Key, class Swap>
void restoreSelectionOrder(int begin, int end, DirtySet& dirty, Key key, Swap swap) {
    int i = begin;
    while (!dirty.list.empty() && i < end) {
        int dmin = INT_MAX, dfirst = INT_MAX;
        for (int p : dirty.list) {
            dmin = std::min(dmin, key(p));
            dfirst = std::min(dfirst, p);
        }
        int lo = i, hi = dfirst;
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (key(mid) <= dmin)
                lo = mid + 1;
            else
                hi = mid;
        }
        i = lo;
        if (i >= end) break;
        int c = i;
        while (c < end && dirty.is(c))
            ++c;
        int m = dmin, j = INT_MAX;
        for (int p : dirty.list)
            if (key(p) == dmin) j = std::min(j, p);
        if (c < end) {
            if (key(c) < m) {
                m = key(c);
                j = c;
            } else if (key(c) == m && c < j)
                j = c;
        }
        if (j != i) {
            bool jClean = !dirty.is(j);
            swap(i, j);
            if (jClean) dirty.mark(j);
        }
        dirty.unmark(i);
        ++i;
    }
    dirty.clear();
}
