// Particle effect state and a small deterministic simulation.
#include "engine/ParticleSystem.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

// Each frame Update passes the frame time to Simulate, which emits new particles, moves and ages
// the live ones and removes the expired. Play starts a cycle by resetting the clock, the emission
// carry and the generator, then emits the burst. Playing and emitting are separate flags, so a
// finished cycle still counts as playing while its particles live.
std::vector<ParticleSystem*> ParticleSystem::family(bool withChildren) {
  if (!withChildren) return {this};
  // Includes this system first (its own object comes before its children).
  std::vector<ParticleSystem*> all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
  if (all.empty() || all.front() != this) all.insert(all.begin(), this);
  return all;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : family(withChildren)) {
    // A system that is still emitting is left alone. One that has finished emitting restarts and
    // keeps its remaining particles.
    if (ps->emitting_) continue;
    ps->playing_ = true;
    ps->emitting_ = true;
    ps->time_ = 0;
    ps->emitCarry_ = 0;
    // Xorshift never leaves zero, so a zero seed is replaced by 1.
    ps->rng_ = ps->randomSeed ? ps->randomSeed : 1;
    ps->emit(ps->burstCount);
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  for (ParticleSystem* ps : family(withChildren)) {
    ps->playing_ = false;
    ps->emitting_ = false;
    ps->time_ = 0;
    if (clear) ps->particles_.clear();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : family(withChildren)) ps->particles_.clear();
}

float ParticleSystem::random01() {
  // xorshift32: small, and the same sequence on every machine.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The low 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return float(rng_ & 0xFFFFFF) / float(0x1000000);
}

void ParticleSystem::emit(int count) {
  Vector3 origin = transform()->position();
  // At the cap the rest of the count is dropped, not postponed, and draws no random numbers.
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
    float angle = random01() * 2 * Mathf::PI;
    // Speed ranges from half of startSpeed up to the full value.
    float speed = startSpeed * (0.5f + 0.5f * random01());
    Particle p;
    p.position = origin;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    p.rotation = random01() * 360;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (emitting_) {
    time_ += dt;
    emitCarry_ += rateOverTime * dt;
    // Only whole particles are emitted and the fraction carries over: at 10 per second and 0.25 s
    // steps, 2.5 gives 2 now, and the kept 0.5 makes 3 next time.
    int n = int(emitCarry_);
    emitCarry_ -= float(n);
    emit(n);
    if (duration > 0 && time_ >= duration) {
      if (loop) {
        while (time_ >= duration) time_ -= duration;
        // One burst is emitted even when a long step spans several cycles.
        emit(burstCount);
      } else {
        emitting_ = false;
      }
    }
  }
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  // Expired particles go after emission, so they still count towards maxParticles during this
  // step's emit.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

VELMORA_REGISTER(ParticleSystem) {
  registry.Add<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("sprite", &ParticleSystem::sprite)
      .Field("randomSeed", &ParticleSystem::randomSeed);
}

}  // namespace engine
