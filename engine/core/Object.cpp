// The slot table behind ObjectHandle: one slot per live engine object, reused
// with a new generation after the object is destroyed.
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    // Starts at 1 so that {index, 0} never matches; bumped on every release.
    std::uint32_t generation = 1;
};

// The table is not cleared by engine::Process::Reset(): the reset destroys
// every object, which frees every slot, and keeping the generations means a
// handle held from before the reset can never match an object made after it.
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};

SlotTable& Table() {
    // Never destroyed, like every class-wide list of the object model: the
    // process may end with objects alive, and tearing the lists down in
    // static-destruction order would free them under those objects.
    static auto* table = new SlotTable();
    return *table;
}

}  // namespace

Object::Object() {
    auto& table = Table();
    std::uint32_t slot = 0;
    if (!table.freeSlots.empty()) {
        slot = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    table.slots[slot].object = this;
    _handle = {slot + 1, table.slots[slot].generation};
}

Object::~Object() {
    auto& table = Table();
    Slot& slot = table.slots[_handle.index - 1];
    assert(slot.object == this && "object: slot table out of step with a destroyed object");
    slot.object = nullptr;
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    table.freeSlots.push_back(_handle.index - 1);
}

Object* Object::Find(ObjectHandle handle) {
    const auto& slots = Table().slots;
    if (handle.index == 0 || handle.index > slots.size()) {
        return nullptr;
    }
    const Slot& slot = slots[handle.index - 1];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace engine
