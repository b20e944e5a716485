// Registers the components of every layer the test executable links (engine, service stand-ins, game).
#pragma once

namespace velmora::test {

/// Idempotent; TestWorld calls it. A game test that needs components before making a TestWorld calls
/// this instead of a layer's generated list (calling a list twice registers names twice, an error).
void RegisterAllComponents();

}  // namespace velmora::test
