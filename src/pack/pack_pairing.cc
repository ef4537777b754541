// See pack_pairing.h. Each side's listings are sorted by key (positions,
// not copies); runs of one key longer than one are the not-paired ones.
// Unique keys of both sides are merged in one walk. The left-overs are
// then sorted by header name and walked the same way, a name counting only
// when it stands once on each side.
#include "pack/pack_pairing.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace {

std::vector<uint32_t> byField(const std::vector<SideListing>& listings,
                              const std::vector<uint32_t>& positions,
                              std::string SideListing::*field) {
  std::vector<uint32_t> order = positions;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return listings[a].*field < listings[b].*field;
  });
  return order;
}

std::vector<uint32_t> allOf(const std::vector<SideListing>& listings) {
  std::vector<uint32_t> all(listings.size());
  for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

// Splits one side's listings, in key order, into those whose key is unique
// (returned) and the not-paired ones (appended to pairs).
std::vector<uint32_t> uniqueKeys(const std::vector<SideListing>& listings, bool old,
                                 std::vector<ListingPair>& pairs) {
  const std::vector<uint32_t> order = byField(listings, allOf(listings), &SideListing::key);
  std::vector<uint32_t> unique;
  for (size_t i = 0; i < order.size();) {
    size_t j = i + 1;
    while (j < order.size() && listings[order[j]].key == listings[order[i]].key) ++j;
    if (j - i == 1) {
      unique.push_back(order[i]);
    } else {
      for (size_t k = i; k < j; ++k) {
        ListingPair p;
        p.key = listings[order[k]].key;
        p.status = PairStatus::kNotPaired;
        (old ? p.oldListing : p.newListing) = order[k];
        p.keyHolders = static_cast<uint32_t>(j - i);
        pairs.push_back(p);
      }
    }
    i = j;
  }
  return unique;
}

// Walks two position lists sorted by `field`, pairing equal values that
// stand once on each side (and are not empty); the others go to the
// left-over lists.
void pairBy(const PackRun& run, const std::vector<uint32_t>& olds,
            const std::vector<uint32_t>& news, std::string SideListing::*field, bool byHeader,
            std::vector<ListingPair>& pairs, std::vector<uint32_t>& oldLeft,
            std::vector<uint32_t>& newLeft) {
  const auto& ol = run.oldSide.listings;
  const auto& nl = run.newSide.listings;
  auto runEnd = [](const std::vector<SideListing>& l, const std::vector<uint32_t>& v, size_t i,
                   std::string SideListing::*f) {
    size_t j = i + 1;
    while (j < v.size() && l[v[j]].*f == l[v[i]].*f) ++j;
    return j;
  };
  size_t i = 0, j = 0;
  while (i < olds.size() || j < news.size()) {
    const int c = i == olds.size()   ? 1
                  : j == news.size() ? -1
                                     : ol[olds[i]].*field < nl[news[j]].*field ? -1
                  : nl[news[j]].*field < ol[olds[i]].*field                   ? 1
                                                                              : 0;
    const size_t iEnd = c <= 0 ? runEnd(ol, olds, i, field) : i;
    const size_t jEnd = c >= 0 ? runEnd(nl, news, j, field) : j;
    if (c == 0 && iEnd - i == 1 && jEnd - j == 1 && !(ol[olds[i]].*field).empty()) {
      ListingPair p;
      p.key = nl[news[j]].key;
      p.oldListing = olds[i];
      p.newListing = news[j];
      p.byHeaderName = byHeader;
      pairs.push_back(p);
    } else {
      oldLeft.insert(oldLeft.end(), olds.begin() + static_cast<long>(i), olds.begin() + static_cast<long>(iEnd));
      newLeft.insert(newLeft.end(), news.begin() + static_cast<long>(j), news.begin() + static_cast<long>(jEnd));
    }
    i = iEnd;
    j = jEnd;
  }
}

}  // namespace

void pairListings(PackRun& run) {
  std::vector<ListingPair>& pairs = run.pairs;
  pairs.clear();
  const std::vector<uint32_t> olds = uniqueKeys(run.oldSide.listings, true, pairs);
  const std::vector<uint32_t> news = uniqueKeys(run.newSide.listings, false, pairs);
  std::vector<uint32_t> oldLeft, newLeft;
  pairBy(run, olds, news, &SideListing::key, false, pairs, oldLeft, newLeft);
  std::vector<uint32_t> oldRest, newRest;
  pairBy(run, byField(run.oldSide.listings, oldLeft, &SideListing::headerName),
         byField(run.newSide.listings, newLeft, &SideListing::headerName),
         &SideListing::headerName, true, pairs, oldRest, newRest);
  for (uint32_t o : oldRest) {
    ListingPair p;
    p.key = run.oldSide.listings[o].key;
    p.status = PairStatus::kRemoved;
    p.oldListing = o;
    pairs.push_back(p);
  }
  for (uint32_t n : newRest) {
    ListingPair p;
    p.key = run.newSide.listings[n].key;
    p.status = PairStatus::kAdded;
    p.newListing = n;
    pairs.push_back(p);
  }
  std::stable_sort(pairs.begin(), pairs.end(), pairComesBefore);
}

bool pairComesBefore(const ListingPair& a, const ListingPair& b) {
  // Key order; within a key the old side first, then file order.
  const auto rank = [](const ListingPair& p) {
    return std::make_tuple(p.oldListing == kNoPosition ? 1 : 0,
                           p.oldListing == kNoPosition ? p.newListing : p.oldListing);
  };
  if (a.key != b.key) return a.key < b.key;
  return rank(a) < rank(b);
}
