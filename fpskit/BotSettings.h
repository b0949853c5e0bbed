#pragma once
// The numbers that make the bot's play: how it aims, walks, heals and throws.

namespace fpskit {

struct BotSettings {
    float engageDistance = 25.f;      // metres: closer than this (and in sight) the bot stops and shoots
    float turnRate = 240.f;           // degrees per second of aim change
    float aimTolerance = 1.5f;        // degrees off target that still fires
    float aimError = 0.f;             // degrees: how far off its aim may wander (drawn again now and then)
    float aimErrorSeconds = 0.6f;     // seconds between new aim errors
    float vitalAim = 0.f;             // share of targets it aims at one of their hit zones, not the middle
    float reactionSeconds = 0.f;      // seconds a target must be in sight before the bot turns to it
    bool usesHealthPacks = true;      // whether it uses a health pack when hurt
    float healBelow = 0.5f;           // share of the start hit points below which a pack is used
    bool usesCover = false;           // whether, hurt, it backs away from an animal in reach
    float coverDistance = 5.f;        // metres: an animal closer than this is backed away from
    float runBeyond = 30.f;           // metres: farther than this the bot runs
    float grenadeGroupRadius = 6.f;   // metres around the nearest target that make a group
    float grenadeMinDistance = 8.f;   // metres: never throw closer than this
    float grenadeMaxDistance = 18.f;  // metres
    float grenadeCooldown = 6.f;      // seconds between throws
    float repathSeconds = 0.5f;       // seconds between route updates
};

}  // namespace fpskit
