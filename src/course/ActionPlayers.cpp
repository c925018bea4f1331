/*
 * Keeps the program's one player factory in a global pointer and falls back to a factory that
 * makes nothing while none is installed.
 */
#include "course/ActionPlayers.h"

namespace {

ActionPlayerFactory g_noPlayers;
ActionPlayerFactory* g_playerFactory = nullptr;

} // namespace

ActionPlayerFactory& GetActionPlayerFactory()
{
    return g_playerFactory ? *g_playerFactory : g_noPlayers;
}

ActionPlayerFactory* SetActionPlayerFactory(ActionPlayerFactory* factory)
{
    ActionPlayerFactory* previous = g_playerFactory;
    g_playerFactory = factory;
    return previous;
}

// Both constructors allocate the set, so Get() is never null.
ActionPlayerSlot::ActionPlayerSlot() : m_players(std::make_unique<ActionPlayers>()) {}

ActionPlayerSlot::~ActionPlayerSlot() = default;

ActionPlayerSlot::ActionPlayerSlot(const ActionPlayerSlot&)
    : m_players(std::make_unique<ActionPlayers>())
{
}
