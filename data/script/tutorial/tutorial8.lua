-- Fight School, lesson 3: a complete move, turn by turn.

dofile(vkdata("data/script/tutorial/lesson.lua"))

local K = lesson.KEY

-- A right punch in three turns: wind up, strike, recover.
local punch = {
	{ R_PECS = 2, R_SHOULDER = 2, R_ELBOW = 1, CHEST = 2 },
	{ R_PECS = 1, R_SHOULDER = 1, R_ELBOW = 2, CHEST = 1, LUMBAR = 1 },
	{ R_PECS = 3, R_SHOULDER = 3, R_ELBOW = 3, CHEST = 3, LUMBAR = 3 },
}

local set = {}

local function move_step(n, key, text)
	return {
		text = text,
		enter = function() set[n] = false end,
		keys = {
			[key] = function()
				lesson.set_joints(0, punch[n])
				set[n] = true
			end,
		},
		goal = function() return set[n] and lesson.step_turns() >= 1 end,
	}
end

lesson.start("Lesson 3: A complete move", {
	{
		text = "A move is a few turns of joint states, one after the other. This lesson builds a right "
			.. "punch in three turns. Press N to begin.",
		keys = { [K.N] = lesson.next },
	},
	move_step(1, K.ONE, "Turn one, the wind-up: press 1 to pull the right shoulder and pecs back and bend "
		.. "the elbow, then press space."),
	move_step(2, K.TWO, "Turn two, the strike: press 2 to drive the shoulder and pecs forward, straighten "
		.. "the elbow and turn the chest into it, then press space."),
	move_step(3, K.THREE, "Turn three, the recovery: press 3 to hold the arm and the chest where they are, "
		.. "then press space."),
	{
		text = "That is a complete move: a wind-up, a strike and a recovery. Try it against vav in Free "
			.. "Play. Press Escape to go back to the menu.",
	},
})
