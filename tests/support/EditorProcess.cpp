/*
 * Runs a program as a child process on a private Xvfb server and lets a test drive and observe it.
 * The server member is built first and points DISPLAY at itself, so the forked program and the
 * tools run through the shell inherit that display. The waiting methods poll windows, files or the
 * exit status until a deadline, and IsRunning is where a finished child is reaped and its status
 * kept. On destruction the child is killed before the server goes down and the old DISPLAY
 * returns.
 */
#include "support/EditorProcess.h"

#include "support/TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace TrivetTest
{
	RgbImage RgbImage::ReadPpm( std::string const & p_strPath )
	{
		RgbImage l_result;
		std::ifstream l_stream( p_strPath, std::ios::binary );
		std::string l_magic;
		int l_width = 0;
		int l_height = 0;
		int l_max = 0;

		// A header holding a '#' comment fails the number extraction and gives an empty image. The
		// 8192 limit caps the buffer below at 8192 x 8192 x 3 = 201326592 bytes.
		if ( !( l_stream >> l_magic >> l_width >> l_height >> l_max ) || l_magic != "P6" || l_max != 255 || l_width <= 0 || l_height <= 0 || l_width > 8192 || l_height > 8192 )
		{
			return l_result;
		}

		// Exactly one whitespace byte ends the header. Skipping more would swallow leading pixels
		// whose values happen to be whitespace codes.
		l_stream.get();
		std::vector< unsigned char > l_pixels( std::size_t( l_width ) * l_height * 3 );

		// The fields are set only after a full read, so a truncated file leaves the image empty.
		if ( l_stream.read( reinterpret_cast< char * >( l_pixels.data() ), std::streamsize( l_pixels.size() ) ) )
		{
			l_result.width = l_width;
			l_result.height = l_height;
			l_result.pixels = std::move( l_pixels );
		}

		return l_result;
	}

	PrivateXServer::PrivateXServer()
		: m_pid( -1 )
		, m_iDisplay( -1 )
		, m_bHadDisplay( std::getenv( "DISPLAY" ) != nullptr )
	{
		if ( m_bHadDisplay )
		{
			// A copy is kept because the later setenv may invalidate the pointer getenv returned.
			m_strPreviousDisplay = std::getenv( "DISPLAY" );
		}

		int l_pipe[2];

		if ( pipe( l_pipe ) != 0 )
		{
			m_strError = "no pipe";
			return;
		}

		m_pid = fork();

		if ( m_pid == 0 )
		{
			close( l_pipe[0] );
			// The write end stays open across exec, so Xvfb can use it under the same descriptor
			// number.
			std::string l_strFd = std::to_string( l_pipe[1] );
			int l_null = open( "/dev/null", O_WRONLY );
			dup2( l_null, 1 );
			dup2( l_null, 2 );
			execlp( "Xvfb", "Xvfb", "-displayfd", l_strFd.c_str(), "-screen", "0", "1280x1024x24", "+extension", "GLX", "-nolisten", "tcp", static_cast< char * >( nullptr ) );
			_exit( 127 );
		}

		// Without this close, the parent would itself hold a write end, and the read below would
		// never see end of file if Xvfb exits early.
		close( l_pipe[1] );
		std::string l_strNumber;
		char l_c = 0;

		// Xvfb writes its display number once it accepts connections.
		while ( m_pid > 0 && read( l_pipe[0], &l_c, 1 ) == 1 && l_c != '\n' )
		{
			l_strNumber += l_c;
		}

		close( l_pipe[0] );

		if ( l_strNumber.empty() )
		{
			// The display stays -1, so IsOk is false, while a valid m_pid is kept for the
			// destructor to reap.
			m_strError = "Xvfb did not start";
			return;
		}

		m_iDisplay = std::stoi( l_strNumber );
		// A reply of "99" becomes ":99".
		setenv( "DISPLAY", ( ":" + l_strNumber ).c_str(), 1 );
	}

	PrivateXServer::~PrivateXServer()
	{
		if ( m_pid > 0 )
		{
			kill( m_pid, SIGTERM );
			waitpid( m_pid, nullptr, 0 );
		}

		if ( m_bHadDisplay )
		{
			setenv( "DISPLAY", m_strPreviousDisplay.c_str(), 1 );
		}
		else
		{
			unsetenv( "DISPLAY" );
		}
	}

	EditorProcess::EditorProcess( std::string const & p_strProgram, std::string const & p_strWorkFolder, std::vector< std::string > const & p_arguments )
		: m_strWorkFolder( p_strWorkFolder )
		, m_pid( -1 )
		, m_iStatus( -1 )
		, m_bExited( false )
	{
		std::vector< std::string > l_args;
		l_args.push_back( p_strProgram );
		l_args.insert( l_args.end(), p_arguments.begin(), p_arguments.end() );
		// These pointers refer into the strings of l_args, which must not be changed or moved
		// until execv has run.
		std::vector< char * > l_argv;

		for ( std::string & l_arg : l_args )
		{
			l_argv.push_back( l_arg.data() );
		}

		l_argv.push_back( nullptr );
		std::string l_strOut = p_strWorkFolder + "/stdout.txt";

		if ( !m_server.IsOk() )
		{
			return;
		}

		m_pid = fork();

		if ( m_pid == 0 )
		{
			if ( chdir( p_strWorkFolder.c_str() ) == 0 )
			{
				std::FILE * l_pOut = std::freopen( l_strOut.c_str(), "w", stdout );
				if ( l_pOut )
				{
					// Both streams now share one file offset, so stderr is added to stdout.txt
					// instead of overwriting it.
					dup2( fileno( stdout ), fileno( stderr ) );
				}
				setenv( "NO_AT_BRIDGE", "1", 1 );
				// execv does not search PATH, and a relative program path is resolved after the
				// chdir, against the working folder.
				execv( l_argv[0], l_argv.data() );
			}

			// A failed start shows up as exit status 127. _exit avoids running the parent's exit
			// handlers and flushing its copied stdio buffers in the child.
			_exit( 127 );
		}
	}

	EditorProcess::~EditorProcess()
	{
		// IsRunning reaps a child that has already ended, so the kill cannot hit a process that
		// reused its id.
		if ( m_pid > 0 && IsRunning() )
		{
			kill( m_pid, SIGKILL );
			waitpid( m_pid, &m_iStatus, 0 );
		}
	}

	bool EditorProcess::IsRunning()
	{
		if ( m_pid <= 0 || m_bExited )
		{
			return false;
		}

		int l_iStatus = 0;
		pid_t l_result = waitpid( m_pid, &l_iStatus, WNOHANG );

		if ( l_result == m_pid )
		{
			m_bExited = true;
			// An exit code of 3 stays 3; a death by signal 11 becomes 128 + 11 = 139.
			m_iStatus = WIFEXITED( l_iStatus ) ? WEXITSTATUS( l_iStatus ) : 128 + WTERMSIG( l_iStatus );
		}

		return !m_bExited;
	}

	int EditorProcess::WaitForExit( std::chrono::seconds p_timeout )
	{
		auto l_end = std::chrono::steady_clock::now() + p_timeout;

		while ( IsRunning() && std::chrono::steady_clock::now() < l_end )
		{
			std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
		}

		return m_bExited ? m_iStatus : -1;
	}

	XTopWindow EditorProcess::WaitForWindow( std::function< bool( XTopWindow const & ) > const & p_match, std::chrono::seconds p_timeout )
	{
		auto l_end = std::chrono::steady_clock::now() + p_timeout;

		// The windows are looked at before the first deadline test, so even a zero timeout gets
		// one look.
		do
		{
			for ( XTopWindow const & l_window : m_windows.List( static_cast< unsigned long >( m_pid ) ) )
			{
				if ( p_match( l_window ) )
				{
					return l_window;
				}
			}

			std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
		}
		while ( IsRunning() && std::chrono::steady_clock::now() < l_end );

		return XTopWindow();
	}

	XTopWindow EditorProcess::WaitForDialog( std::chrono::seconds p_timeout )
	{
		return WaitForWindow( []( XTopWindow const & p_window ) { return p_window.transientFor != 0; }, p_timeout );
	}

	XTopWindow EditorProcess::WaitForFrame( std::string const & p_strTitle, int p_iMinWidth, std::chrono::seconds p_timeout )
	{
		return WaitForWindow( [&p_strTitle, p_iMinWidth]( XTopWindow const & p_window )
		{
			return p_window.transientFor == 0 && p_window.name == p_strTitle && p_window.width >= p_iMinWidth;
		}, p_timeout );
	}

	bool EditorProcess::WaitForWindowCount( std::size_t p_uiCount, std::chrono::seconds p_timeout )
	{
		auto l_end = std::chrono::steady_clock::now() + p_timeout;

		do
		{
			std::size_t l_uiShown = 0;

			for ( XTopWindow const & l_window : m_windows.List( static_cast< unsigned long >( m_pid ) ) )
			{
				l_uiShown += ( l_window.width > 10 && l_window.height > 10 ) ? 1 : 0;
			}

			// One matching poll is enough: a count of 0 can succeed before the program has shown
			// its first window.
			if ( l_uiShown == p_uiCount )
			{
				return true;
			}

			std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
		}
		while ( IsRunning() && std::chrono::steady_clock::now() < l_end );

		return false;
	}

	bool EditorProcess::XdoTool( std::string const & p_strArguments )
	{
		// The shell parses the string, so special characters in the arguments need quoting by the
		// caller.
		return std::system( ( "xdotool " + p_strArguments + " >/dev/null 2>&1" ).c_str() ) == 0;
	}

	bool EditorProcess::SendKeys( unsigned long p_window, std::string const & p_strKeys )
	{
		// No window manager gives the focus: it is set on the window itself, then the keys are typed.
		return XdoTool( "windowfocus --sync " + std::to_string( p_window ) ) && XdoTool( "key --delay 50 " + p_strKeys );
	}

	std::string EditorProcess::ReadFile( std::string const & p_strName )const
	{
		std::ifstream l_stream( m_strWorkFolder + "/" + p_strName, std::ios::binary );
		std::stringstream l_content;
		// A file that does not exist yet yields an empty string, which lets WaitForText poll
		// before the child creates it.
		l_content << l_stream.rdbuf();
		return l_content.str();
	}

	bool EditorProcess::WaitForText( std::string const & p_strName, std::string const & p_strText, std::chrono::seconds p_timeout )const
	{
		auto l_end = std::chrono::steady_clock::now() + p_timeout;

		// The whole file is read again on each round, so text split over several writes is still
		// found.
		while ( ReadFile( p_strName ).find( p_strText ) == std::string::npos )
		{
			if ( std::chrono::steady_clock::now() >= l_end )
			{
				return false;
			}

			std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
		}

		return true;
	}

	RgbImage EditorProcess::Screenshot( unsigned long p_window, std::string const & p_strName )const
	{
		std::string l_strPath = m_strWorkFolder + "/" + p_strName + ".ppm";
		// A depth of 8 gives the maximum value 255 that ReadPpm demands.
		std::string l_strCommand = "import -window " + std::to_string( p_window ) + " -depth 8 ppm:" + l_strPath + " >/dev/null 2>&1";

		if ( std::system( l_strCommand.c_str() ) != 0 )
		{
			return RgbImage();
		}

		return RgbImage::ReadPpm( l_strPath );
	}
}
