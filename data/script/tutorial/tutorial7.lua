-- Fight School, lesson 2: gripping, and turning the body in a fight.

dofile(vkdata("data/script/tutorial/lesson.lua"))

local K = lesson.KEY
local twisted = false

local function toggle_grip(hand)
	return function()
		set_grip_info(0, hand, 1 - get_grip_info(0, hand))
	end
end

local function hands(state)
	return get_grip_info(0, BODYPARTS.L_HAND) == state and get_grip_info(0, BODYPARTS.R_HAND) == state
end

lesson.start("Lesson 2: Grips and turning", {
	{
		text = "A closed hand grips whatever it touches: the floor, an object or the other fighter. "
			.. "Press L to close zuli's left hand and R to close the right one.",
		keys = { [K.L] = toggle_grip(BODYPARTS.L_HAND), [K.R] = toggle_grip(BODYPARTS.R_HAND) },
		goal = function() return hands(1) end,
	},
	{
		text = "A fighter turns by twisting at the chest and the waist. Press T to twist zuli's chest, "
			.. "lumbar and abs, then press space to end the turn.",
		keys = {
			[K.T] = function()
				lesson.set_joints(0, { CHEST = 1, LUMBAR = 1, ABS = 1, R_GLUTE = 2, L_GLUTE = 1 })
				twisted = true
			end,
		},
		goal = function() return twisted and lesson.step_turns() >= 1 end,
	},
	{
		text = "A grip holds for as long as the hand stays closed. Press L and R again to open both hands, "
			.. "then space to let go.",
		keys = { [K.L] = toggle_grip(BODYPARTS.L_HAND), [K.R] = toggle_grip(BODYPARTS.R_HAND) },
		goal = function() return hands(0) and lesson.step_turns() >= 1 end,
	},
	{
		text = "Well done. Grip the other fighter and twist, and he turns with you. "
			.. "Press Escape to go back to the menu.",
	},
})
