-- visualizer.lua: draws bars that move with the music
-- needs the lua runtime, which this build of vessix lacks
local bars = {}
local count = 32

function init()
  for i = 1, count do
    bars[i] = 0
  end
end

function update(level)
  for i = 1, count do
    local target = level * math.abs(math.sin(i * 0.4))
    bars[i] = bars[i] + (target - bars[i]) * 0.25
  end
end

function draw()
  for i = 1, count do
    rect(i * 20, 400 - bars[i] * 300, 16, bars[i] * 300)
  end
end
