-- Drives the plug-in in a real DAW, headless: a stereo track fed by the dummy backend's sine, the
-- plug-in inserted, parameters set and read, a factory program loaded and edited, the session saved,
-- reopened in a new process. Prints "CHECK <name> ok|FAILED ..." lines and "RESULT pass|fail"; the caller
-- judges the run by these lines.
local folder = os.getenv ("VOROVI_SESSION_DIR")
local phase = os.getenv ("VOROVI_PHASE") -- "save" or "reopen", each in a process of its own
local name = "vorovi"
local failures = 0

local function check (what, good, detail)
	print (string.format ("CHECK %s %s %s", what, good and "ok" or "FAILED", detail or ""))
	io.stdout:flush ()
	if not good then failures = failures + 1 end
end

local function near (a, b, tolerance) return a ~= nil and b ~= nil and math.abs (a - b) <= tolerance end

local function find_plugin ()
	local route = Session:route_by_name ("Vocal")
	assert (not route:isnil (), "no track")
	local proc = route:nth_plugin (0)
	assert (not proc:isnil (), "no plug-in on the track")
	return route, proc:to_insert ()
end

local function index_of (insert, label)
	local plugin = insert:plugin (0)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (i) == label then return i end
	end
	error ("no parameter " .. label)
end

local function get (insert, label) return ARDOUR.LuaAPI.get_plugin_insert_param (insert, index_of (insert, label), true) end
local function set (insert, label, value) return ARDOUR.LuaAPI.set_plugin_insert_param (insert, index_of (insert, label), value) end

-- The track's peak level in dBFS (left channel) after the meter has settled.
local function level (route)
	ARDOUR.LuaAPI.usleep (700000)
	local sum = 0
	for i = 1, 4 do
		ARDOUR.LuaAPI.usleep (100000)
		sum = sum + route:peak_meter ():meter_level (0, ARDOUR.MeterType.MeterPeak)
	end
	return sum / 4
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy backend")
backend:set_device_name ("Sine Wave")
backend:set_sample_rate (48000)
backend:set_buffer_size (512)
assert (AudioEngine:start (false) == 0, "the engine does not start")

local function finish ()
	-- Printed before closing: the tool does not always leave cleanly, and the caller stops it here.
	print ("RESULT " .. (failures == 0 and "pass" or "fail"))
	io.stdout:flush ()
	close_session ()
end

if phase == "save" then
-- First session: insert, set and read, choose a program, edit, save.
assert (create_session (folder, name, 48000), "no session")
local track = Session:new_audio_track (2, 2, nil, 1, "Vocal", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local proc = ARDOUR.LuaAPI.new_plugin (Session, "Vaverar Ezovodidev", ARDOUR.PluginType.VST3, "")
check ("plugin-found", not proc:isnil ())
track:add_processor_by_index (proc, 0, nil, true)
local route, insert = find_plugin ()
local plugin = insert:plugin (0)

check ("parameter-count", plugin:parameter_count () == 18, plugin:parameter_count ())
check ("default-mode-clean", near (get (insert, "Mode"), 1.0, 1e-4), get (insert, "Mode"))
check ("default-threshold", near (get (insert, "Threshold"), 42 / 60, 1e-4), get (insert, "Threshold"))
local dry = level (route)

set (insert, "Threshold", 0.25)
set (insert, "Ratio", 1.0)
check ("set-threshold-reads-back", near (get (insert, "Threshold"), 0.25, 1e-3), get (insert, "Threshold"))
local squeezed = level (route)
check ("compresses", squeezed < dry - 6, string.format ("dry %.1f dBFS, compressed %.1f dBFS", dry, squeezed))

local preset = plugin:preset_by_label ("Master - Gentle Leveler")
check ("program-listed", preset ~= nil and preset.valid)
check ("program-loads", plugin:load_preset (preset))
ARDOUR.LuaAPI.usleep (300000)
check ("program-mode-opto", near (get (insert, "Mode"), 1 / 3, 1e-3), get (insert, "Mode"))
check ("program-peak-reduction", near (get (insert, "Peak Reduction"), 0.25, 1e-3), get (insert, "Peak Reduction"))
check ("program-threshold-default", near (get (insert, "Threshold"), 42 / 60, 1e-3), get (insert, "Threshold"))
local program_level = level (route)

set (insert, "Peak Reduction", 0.8)
set (insert, "Output", 18 / 48)
local edited_level = level (route)
check ("edits-audible", math.abs (edited_level - program_level) > 3,
	string.format ("program %.1f dBFS, edited %.1f dBFS", program_level, edited_level))
Session:save_state ("", false, false, false, false, false)
print (string.format ("LEVEL %.2f", edited_level))
finish ()

else
-- Reopened: the edits, not the program, must be back, in the values and in the level.
local edited_level = tonumber (os.getenv ("VOROVI_SAVED_LEVEL"))
assert (load_session (folder, name), "the session does not reopen")
route, insert = find_plugin ()
route:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local reopened_level = level (route)
check ("reopened-mode-opto", near (get (insert, "Mode"), 1 / 3, 1e-3), get (insert, "Mode"))
check ("reopened-peak-reduction", near (get (insert, "Peak Reduction"), 0.8, 1e-3), get (insert, "Peak Reduction"))
check ("reopened-output", near (get (insert, "Output"), 18 / 48, 1e-3), get (insert, "Output"))
check ("reopened-level", near (reopened_level, edited_level, 1.5),
	string.format ("saved %.1f dBFS, reopened %.1f dBFS", edited_level, reopened_level))
finish ()
end
