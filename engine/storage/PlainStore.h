// Unsealed integer key-value store beside the obscured one, for values that
// need no protection (one-off interface hints).
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class PlainStore {
public:
    virtual ~PlainStore() = default;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
    virtual bool SetInt(std::string_view key, std::int32_t value) = 0;
    virtual bool Has(std::string_view key) = 0;
    virtual bool Delete(std::string_view key) = 0;
};

}  // namespace engine
