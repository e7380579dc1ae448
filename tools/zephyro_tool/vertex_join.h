// Building indexed meshes from triangle corners, joining only vertices whose
// 32 bytes are identical, so no value moves.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "assets/model_vertex.h"

struct VertexKeyHash {
    size_t operator()(const std::array<uint32_t, 8>& key) const
    {
        uint64_t hash = 1469598103934665603ull;
        for (uint32_t word : key)
            hash = (hash ^ word) * 1099511628211ull;
        return static_cast<size_t>(hash);
    }
};

class VertexJoiner {
public:
    // The index of `vertex` in `vertices`, appending it when new.
    uint32_t indexOf(const ModelVertex& vertex, std::vector<ModelVertex>& vertices)
    {
        std::array<uint32_t, 8> key;
        std::memcpy(key.data(), &vertex, sizeof vertex);
        const auto found = lookup_.find(key);
        if (found != lookup_.end())
            return found->second;
        const uint32_t index = static_cast<uint32_t>(vertices.size());
        vertices.push_back(vertex);
        lookup_.emplace(key, index);
        return index;
    }

private:
    std::unordered_map<std::array<uint32_t, 8>, uint32_t, VertexKeyHash> lookup_;
};
