#include "breeding/ancestor_sweep.h"

#include <algorithm>
#include <bit>

namespace kinlark {

namespace {

// Bits 0 .. bit of a word.
std::uint64_t upTo(int bit)
{
    return bit >= 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (bit + 1)) - 1;
}

} // namespace

AncestorSweep::AncestorSweep(const AncestryOrder &order)
    : _order(order),
      _weights(new double[std::size_t(order.size())]),
      _marks((std::size_t(order.size()) + 63) / 64, 0),
      _markedWords((_marks.size() + 63) / 64, 0)
{}

bool AncestorSweep::reached(int position) const
{
    return (_marks[std::size_t(position) / 64] >> (position % 64)) & 1U;
}

void AncestorSweep::mark(int position)
{
    const int word = position / 64;
    _marks[std::size_t(word)] |= std::uint64_t(1) << (position % 64);
    _markedWords[std::size_t(word) / 64] |= std::uint64_t(1) << (word % 64);
    _weights[std::size_t(position)] = 0.0;
    _highest = std::max(_highest, position);
}

int AncestorSweep::markedAtOrBelow(int position) const
{
    if (position < 0)
        return -1;
    int word = position / 64;
    if (const std::uint64_t bits = _marks[std::size_t(word)] & upTo(position % 64))
        return word * 64 + 63 - std::countl_zero(bits);
    // The next lower word with a mark, through the words' bits.
    --word;
    if (word < 0)
        return -1;
    int group = word / 64;
    std::uint64_t words = _markedWords[std::size_t(group)] & upTo(word % 64);
    while (words == 0) {
        if (--group < 0)
            return -1;
        words = _markedWords[std::size_t(group)];
    }
    word = group * 64 + 63 - std::countl_zero(words);
    return word * 64 + 63 - std::countl_zero(_marks[std::size_t(word)]);
}

void AncestorSweep::add(int position, double weight)
{
    if (!reached(position))
        mark(position);
    _weights[std::size_t(position)] += weight;
}

void AncestorSweep::run(int floor)
{
    _visited.clear();
    // Parents lie at lower positions than their offspring, so the highest mark not yet visited is
    // always the next youngest; new marks only appear below the one being visited.
    for (int position = _highest; position >= 0; position = markedAtOrBelow(position - 1)) {
        _visited.push_back(position);
        const double half = 0.5 * _weights[std::size_t(position)];
        for (const int parent : {_order.sireAt(position), _order.damAt(position)}) {
            if (parent < floor)
                continue;
            if (!reached(parent))
                mark(parent);
            _weights[std::size_t(parent)] += half;
        }
    }
}

void AncestorSweep::clear()
{
    // A weight is reset when its position is marked again: only the marks need clearing.
    for (int position = markedAtOrBelow(_highest); position >= 0; position = markedAtOrBelow(position - 1)) {
        const int word = position / 64;
        _marks[std::size_t(word)] = 0;
        _markedWords[std::size_t(word) / 64] &= ~(std::uint64_t(1) << (word % 64));
    }
    _visited.clear();
    _highest = -1;
}

} // namespace kinlark
