-- Runs when the game starts and again before every script that is loaded.
-- Several scripts may react to one event: each adds its function under a set
-- name with add_hook, and remove_hooks (the /removehooks command) takes a whole
-- set away again.

local hook_sets = {}

-- One function per event calls every function added for it, in the order they
-- were added; the last non-zero number one of them returns is the answer.
local function run_set(event)
	return function(...)
		local answer = 0
		local list = hook_sets[event]
		if not list then return 0 end
		for _, entry in ipairs({ unpack(list) }) do
			local result = tonumber((entry.func(...)))
			if result and result ~= 0 then answer = result end
		end
		return answer
	end
end

function add_hook(event, set_name, func)
	if type(event) ~= "string" or type(func) ~= "function" then
		error("Usage: add_hook(string event, string set_name, function callback)", 2)
	end
	local list = hook_sets[event]
	if not list then
		list = {}
		hook_sets[event] = list
		set_event_hook(event, run_set(event))
	end
	for i = #list, 1, -1 do
		if list[i].set == set_name then table.remove(list, i) end
	end
	table.insert(list, { set = set_name, func = func })
end

function remove_hooks(set_name)
	for event, list in pairs(hook_sets) do
		for i = #list, 1, -1 do
			if list[i].set == set_name then table.remove(list, i) end
		end
		if #list == 0 then
			hook_sets[event] = nil
			set_event_hook(event, nil)
		end
	end
end
