#!/bin/sh
# Makes the sample sound effects (Sounds/, mono 22 kHz, at most 0.5 s) and the music loop
# (Music/, under 10 s) with sox. The outputs are committed, so a build needs no sox.
# Run from anywhere: sh content/make_sounds.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
snd="$here/Sounds"
mus="$here/Music"
mkdir -p "$snd" "$mus"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Low Vorbis quality keeps the files a few kilobytes each; -G keeps the filters from clipping.
fx() { # name, then sox synth/effect arguments
    name=$1
    shift
    sox -G -n -r 22050 -c 1 -C 0 "$snd/$name.ogg" "$@"
}

# Interface
fx click        synth 0.06 sine 1200 fade 0 0.06 0.04
fx dlg_show     synth 0.18 sine 500:900 fade 0 0.18 0.06
fx dlg_hide     synth 0.18 sine 900:500 fade 0 0.18 0.06
fx buy          synth 0.25 sine 880 sine 1320 remix 1-2 fade 0 0.25 0.15
fx msg          synth 0.2 triangle 740 fade 0.01 0.2 0.12
fx gem          synth 0.2 sine 1568:2093 fade 0 0.2 0.1
fx loading      synth 0.4 sine 440 sine 554 sine 659 remix 1-3 fade 0.02 0.4 0.2
fx victory      synth 0.5 sine 523:1047 fade 0 0.5 0.2
fx defeat       synth 0.5 sawtooth 330:165 lowpass 1200 fade 0 0.5 0.25

# Towers, projectiles, abilities
fx arrow_fire   synth 0.08 whitenoise highpass 2500 fade 0 0.08 0.06
fx cannon_fire  synth 0.3 brownnoise lowpass 400 fade 0 0.3 0.25
fx ice_fire     synth 0.2 sine 2000:3000 tremolo 40 90 fade 0 0.2 0.1
fx poison_fire  synth 0.25 pinknoise bandpass 800 200h fade 0 0.25 0.15
fx lightning    synth 0.3 whitenoise tremolo 25 100 fade 0 0.3 0.2
fx explosion    synth 0.5 brownnoise lowpass 300 fade 0 0.5 0.45
fx booster      synth 0.4 square 220:440 lowpass 2000 fade 0 0.4 0.2
fx upgrade      synth 0.4 sine 660:1320 fade 0 0.4 0.2
fx castle_hit   synth 0.25 brownnoise lowpass 600 fade 0 0.25 0.2

# Enemies: two die alternatives, and loops for walking and the blade spin
fx enemy_die1   synth 0.3 sawtooth 400:120 lowpass 1500 fade 0 0.3 0.2
fx enemy_die2   synth 0.3 square 300:90 lowpass 1200 fade 0 0.3 0.2
fx enemy_run    synth 0.125 brownnoise lowpass 250 fade 0 0.125 0.1 repeat 3
fx blade_spin   synth 0.5 whitenoise tremolo 12 80 bandpass 1500 600h

# Music: eight bars of a plucked tune over a drone, 8 s, made note by note.
i=0
for n in C4 E4 G4 E4 A3 C4 E4 C4 F3 A3 C4 A3 G3 B3 D4 G4; do
    i=$((i + 1))
    sox -n -r 22050 -c 1 "$tmp/n$(printf %02d $i).wav" synth 0.5 pluck "$n" fade 0 0.5 0.3
done
sox "$tmp"/n*.wav "$tmp/tune.wav"
sox -n -r 22050 -c 1 "$tmp/drone.wav" synth 8 sine C3 sine G3 remix 1-2 tremolo 0.25 40 vol 0.3
sox -m "$tmp/tune.wav" "$tmp/drone.wav" -C 0 "$mus/menu.ogg" norm -3
