-- Fight School, lesson 1: what a joint state does and how a turn ends.

dofile(vkdata("data/script/tutorial/lesson.lua"))

local K = lesson.KEY
local chosen = false

local function choose(state)
	return function()
		lesson.set_all_joints(0, state)
		chosen = true
	end
end

lesson.start("Lesson 1: Joints and turns", {
	{
		text = "Every fighter is held together by 20 joints, each one driven by a motor. "
			.. "Between turns the fight stands still: that is when you decide what every joint does. "
			.. "Press N to go on.",
		keys = { [K.N] = lesson.next },
	},
	{
		text = "A joint can contract, extend, hold or relax. Press 1 to contract every joint of zuli, "
			.. "2 to extend them, 3 to hold them where they are, 4 to let them go limp.",
		keys = { [K.ONE] = choose(1), [K.TWO] = choose(2), [K.THREE] = choose(3), [K.FOUR] = choose(4) },
		goal = function() return chosen end,
	},
	{
		text = "The space bar ends the turn: the world runs for a few frames with the joint states you set, "
			.. "then stands still again. Press space and watch zuli move.",
		goal = function() return lesson.step_turns() >= 1 end,
	},
	{
		text = "Well done: that is the whole rhythm of a fight. Set the joints, end the turn, watch, and set "
			.. "them again. Click a single joint to change it on its own. Press Escape to go back to the menu.",
	},
})
