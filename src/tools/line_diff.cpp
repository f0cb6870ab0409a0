#include "line_diff.h"

#include <algorithm>
#include <cstddef>

namespace wyrel::replay {

namespace {

enum class Op { Same, Remove, Add };

struct Edit {
  Op op;
  std::size_t from, to;  // line indexes in the two lists
};

// The shortest edit script (Myers) between a[lo..] and b[lo..] of the middle part. Beyond
// `kMaxEdits` differences the middle is given as removed and added whole: such a replay has
// gone elsewhere entirely and a minimal diff would cost more than it tells.
constexpr long kMaxEdits = 4000;

std::vector<Edit> Middle(const std::vector<std::string>& a, const std::vector<std::string>& b,
                         std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
  const long n = static_cast<long>(a1 - a0), m = static_cast<long>(b1 - b0);
  std::vector<Edit> out;
  const long max = std::min(n + m, kMaxEdits);
  const long offset = max + 1;
  std::vector<long> v(static_cast<std::size_t>(2 * max + 3), 0);
  std::vector<std::vector<long>> trace;
  long found = -1;
  for (long d = 0; d <= max && found < 0; ++d) {
    trace.push_back(v);
    for (long k = -d; k <= d; k += 2) {
      long x;
      if (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) {
        x = v[offset + k + 1];
      } else {
        x = v[offset + k - 1] + 1;
      }
      long y = x - k;
      while (x < n && y < m && a[a0 + x] == b[b0 + y]) ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) {
    for (std::size_t i = a0; i < a1; ++i) out.push_back({Op::Remove, i, b0});
    for (std::size_t j = b0; j < b1; ++j) out.push_back({Op::Add, a1, j});
    return out;
  }
  // Walk back through the saved frontiers.
  long x = n, y = m;
  std::vector<Edit> reversed;
  for (long d = found; d > 0; --d) {
    const std::vector<long>& pv = trace[static_cast<std::size_t>(d)];
    const long k = x - y;
    long prevK;
    if (k == -d || (k != d && pv[offset + k - 1] < pv[offset + k + 1])) {
      prevK = k + 1;
    } else {
      prevK = k - 1;
    }
    const long prevX = pv[offset + prevK];
    const long prevY = prevX - prevK;
    while (x > prevX && y > prevY) {
      --x, --y;
      reversed.push_back({Op::Same, a0 + x, b0 + y});
    }
    if (x == prevX) {
      --y;
      reversed.push_back({Op::Add, a0 + x, b0 + y});
    } else {
      --x;
      reversed.push_back({Op::Remove, a0 + x, b0 + y});
    }
  }
  while (x > 0 && y > 0) {
    --x, --y;
    reversed.push_back({Op::Same, a0 + x, b0 + y});
  }
  out.assign(reversed.rbegin(), reversed.rend());
  return out;
}

std::string Range(std::size_t start, std::size_t count) {
  // diff -u names an empty range by the line before it.
  const std::size_t first = count == 0 ? start : start + 1;
  return std::to_string(first) + (count == 1 ? "" : "," + std::to_string(count));
}

}  // namespace

std::string UnifiedDiff(const std::vector<std::string>& from, const std::vector<std::string>& to,
                        const std::string& fromName, const std::string& toName, int context) {
  std::size_t head = 0;
  while (head < from.size() && head < to.size() && from[head] == to[head]) ++head;
  if (head == from.size() && head == to.size()) return {};
  std::size_t tail = 0;
  while (tail < from.size() - head && tail < to.size() - head &&
         from[from.size() - 1 - tail] == to[to.size() - 1 - tail]) {
    ++tail;
  }
  std::vector<Edit> edits;
  for (std::size_t i = 0; i < head; ++i) edits.push_back({Op::Same, i, i});
  const auto middle = Middle(from, to, head, from.size() - tail, head, to.size() - tail);
  edits.insert(edits.end(), middle.begin(), middle.end());
  for (std::size_t i = tail; i > 0; --i) {
    edits.push_back({Op::Same, from.size() - i, to.size() - i});
  }

  std::string out = "--- " + fromName + "\n+++ " + toName + "\n";
  const std::size_t c = static_cast<std::size_t>(std::max(context, 0));
  std::size_t i = 0;
  while (i < edits.size()) {
    if (edits[i].op == Op::Same) {
      ++i;
      continue;
    }
    // A hunk: from `context` lines before this change to `context` lines after the last
    // change that lies within 2 * context unchanged lines of the one before it.
    const std::size_t begin = i >= c ? i - c : 0;
    std::size_t end = i;
    std::size_t sameRun = 0;
    for (std::size_t j = i; j < edits.size(); ++j) {
      if (edits[j].op == Op::Same) {
        if (++sameRun > 2 * c) break;
      } else {
        sameRun = 0;
        end = j + 1;
      }
    }
    end = std::min(edits.size(), end + c);
    const std::size_t fromStart = edits[begin].from, toStart = edits[begin].to;
    std::size_t fromCount = 0, toCount = 0;
    std::string body;
    for (std::size_t j = begin; j < end; ++j) {
      const Edit& e = edits[j];
      if (e.op == Op::Same) {
        body += " " + from[e.from] + "\n";
        ++fromCount, ++toCount;
      } else if (e.op == Op::Remove) {
        body += "-" + from[e.from] + "\n";
        ++fromCount;
      } else {
        body += "+" + to[e.to] + "\n";
        ++toCount;
      }
    }
    out += "@@ -" + Range(fromStart, fromCount) + " +" + Range(toStart, toCount) + " @@\n" + body;
    i = end;
  }
  return out;
}

}  // namespace wyrel::replay
