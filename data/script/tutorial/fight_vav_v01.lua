-- Fight School, lesson 4: a short fight against vav, who plays his own
-- moves every turn.

dofile(vkdata("data/script/tutorial/lesson.lua"))

local VAV = 1

-- Vav's moves, one per turn, played round and round.
local vav_moves = {
	{ R_SHOULDER = 2, L_SHOULDER = 2, R_HIP = 2, L_KNEE = 1 },
	{ R_SHOULDER = 1, R_ELBOW = 2, R_PECS = 1, CHEST = 1, L_HIP = 1 },
	{ R_HIP = 1, R_KNEE = 2, L_GLUTE = 2, ABS = 1 },
	{ R_SHOULDER = 3, L_SHOULDER = 3, R_HIP = 3, L_HIP = 3, R_KNEE = 3, L_KNEE = 3 },
	{ L_SHOULDER = 1, L_ELBOW = 2, L_PECS = 1, CHEST = 2, LUMBAR = 2 },
}

local over = false

local function vav_plays()
	local move = vav_moves[lesson.turns() % #vav_moves + 1]
	lesson.set_all_joints(VAV, 3)
	lesson.set_joints(VAV, move)
end

local function result_text()
	local winner = get_world_state().winner
	if winner == 0 then return "You beat vav! " end
	if winner == 1 then return "Vav wins this time. " end
	return "A draw. "
end

start_new_game()

lesson.start("Lesson 4: Challenge Vav", {
	{
		text = "Vav fights back: every turn he sets his own joints. Set zuli's joints, press space, and "
			.. "score more than vav before the fight ends. Press N to begin.",
		keys = { [lesson.KEY.N] = lesson.next },
	},
	{
		text = "Fight! Vav has chosen his move for this turn; choose yours and press space.",
		enter = vav_plays,
		goal = function() return over end,
	},
	{
		text = function() return result_text() .. "Press Escape to go back to the menu." end,
	},
})

add_hook("enter_freeze", "vav", function()
	if not over then vav_plays() end
end)
add_hook("end_game", "vav", function()
	over = true
end)
add_hook("leave_game", "vav", function() remove_hooks("vav") end)
