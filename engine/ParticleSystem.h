// Particle effect: play/stop state, bursts and a simple simulation of particles for drawing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

/// Particles start at the object's position, fly outwards in random directions at `startSpeed`
/// (world units per second) with `gravity` pulling them down, and live `startLifetime` seconds. A
/// cycle lasts `duration`: `burstCount` particles at its start plus `rateOverTime` per second; with
/// `loop` a new cycle follows, else the system stops emitting and stops playing once its last particle
/// is gone. Randomness comes from `randomSeed`, so a run is reproducible.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color;
    float rotation = 0;
  };

  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  int burstCount = 10;
  float rateOverTime = 0.0f;
  float startLifetime = 1.0f;
  float startSpeed = 2.0f;
  /// World units.
  float startSize = 0.1f;
  Color startColor = Color::white();
  /// Downward acceleration in world units per second².
  float gravity = 0.0f;
  int maxParticles = 200;
  std::shared_ptr<Sprite> sprite;
  uint32_t randomSeed = 1;

  /// Starts (or restarts a stopped system) from time 0; also plays child systems when asked.
  void Play(bool withChildren = true);
  /// Stops emitting; live particles fade out on their own, unless `clear` removes them at once.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  /// Playing: emitting, or a finished cycle whose particles are still alive.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Advances the simulation by `dt` (Update does this with the frame time).
  void Simulate(float dt);

  void OnEnable() override;
  void Update() override;

 private:
  void emit(int count);
  float random01();
  std::vector<ParticleSystem*> family(bool withChildren);
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
  uint32_t rng_ = 1;
};

}  // namespace engine
