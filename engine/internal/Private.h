// The engine's private headers include this first: they compile inside the engine and its own tests only.
#pragma once
// Game code goes through the engine's public headers (platform/engine.h gathers them); what lives in
// engine/internal/ may change with any commit of the engine.
#ifndef VELMORA_ENGINE_INTERNAL
#error \
    "engine/internal/ and engine/render/ are private to the engine: include its public headers (platform/engine.h) instead"
#endif
