#pragma once

#include <cstddef>
#include <random>
#include <vector>

// Mutates a well-formed input the way a fuzzer does, from a fixed seed so
// that a failure can be run again: bytes changed, dropped, repeated or
// spliced in from elsewhere in the input, and the end cut off.
class ByteMutator {
public:
    explicit ByteMutator(std::vector<unsigned char> seed, unsigned int randomSeed = 46)
        : mySeed(std::move(seed)),
          myRandom(randomSeed)
    {
    }

    // The seed with one to eight mutations, as a vector of its own exact
    // size, so that a read past its end is one past a heap block.
    std::vector<unsigned char> Next()
    {
        std::vector<unsigned char> bytes = mySeed;
        const int mutations = Below(8) + 1;
        for (int i = 0; i < mutations; ++i) {
            Mutate(bytes);
        }
        bytes.shrink_to_fit();
        return bytes;
    }

private:
    int Below(std::size_t limit)
    {
        return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, limit - 1)(myRandom));
    }

    void Mutate(std::vector<unsigned char>& bytes)
    {
        if (bytes.empty()) {
            bytes.push_back(static_cast<unsigned char>(Below(256)));
            return;
        }
        const auto at = static_cast<std::ptrdiff_t>(Below(bytes.size()));
        switch (Below(5)) {
        case 0:
            bytes[static_cast<std::size_t>(at)] = static_cast<unsigned char>(Below(256));
            break;
        case 1:
            bytes.erase(bytes.begin() + at);
            break;
        case 2:
            bytes.insert(bytes.begin() + at, bytes[static_cast<std::size_t>(Below(bytes.size()))]);
            break;
        case 3: {
            const auto from = static_cast<std::ptrdiff_t>(Below(bytes.size()));
            const std::ptrdiff_t length = std::min<std::ptrdiff_t>(
                Below(16) + 1, static_cast<std::ptrdiff_t>(bytes.size()) - from);
            const std::vector<unsigned char> piece(bytes.begin() + from,
                                                   bytes.begin() + from + length);
            bytes.insert(bytes.begin() + at, piece.begin(), piece.end());
            break;
        }
        default:
            bytes.resize(static_cast<std::size_t>(at));
            break;
        }
    }

    std::vector<unsigned char> mySeed;
    std::mt19937 myRandom;
};
