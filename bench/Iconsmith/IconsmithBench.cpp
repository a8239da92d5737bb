/*
 * Times the conversion of two generated PNG pictures to XPM, once through Iconsmith's function in
 * this process and once through ImageMagick's program in a child process. The shared fixture
 * writes the pictures to a temporary folder on first use, ahead of any timed loop, and removes the
 * folder when the program ends. Argument 0 picks the noise picture and 1 the icon. Two benchmarks
 * time one converter each, and a third runs both in every iteration and reports their ratio.
 */
#include "XpmConversion.h"

#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// POSIX leaves the declaration of this variable to the program. It is passed on so that the child
// gets the same environment.
extern char ** environ;

namespace
{
	// Returns the child's exit status, or -1 if it could not be started, could not be waited for
	// or was ended by a signal. Callers take any value but 0 as failure.
	int RunProgram( std::vector< std::string > const & p_arguments )
	{
		std::vector< char * > l_argv;

		for ( std::string const & l_argument : p_arguments )
		{
			// posix_spawnp takes pointers to non-const characters but does not write through them.
			// They point into p_arguments, which outlives the call.
			l_argv.push_back( const_cast< char * >( l_argument.c_str() ) );
		}

		l_argv.push_back( nullptr );
		pid_t l_pid = 0;
		int l_status = 0;

		// The tests run in order: waitpid needs the process id that a successful spawn stores, and
		// l_status means something only after the wait. The program name is searched for in PATH.
		if ( posix_spawnp( &l_pid, l_argv[0], nullptr, nullptr, l_argv.data(), environ ) != 0
			|| waitpid( l_pid, &l_status, 0 ) != l_pid || !WIFEXITED( l_status ) )
		{
			return -1;
		}

		return WEXITSTATUS( l_status );
	}

	//! wxWidgets with its image handlers and a folder holding the 256×256 test pictures, for the program.
	struct Fixture
	{
		// Declared first, so wxWidgets is ready before the constructor body uses images and is
		// shut down only after the destructor body has run.
		wxInitializer initializer;
		std::filesystem::path folder;

		Fixture()
		{
			wxInitAllImageHandlers();
			std::string l_pattern = ( std::filesystem::temp_directory_path() / "iconsmith-bench-XXXXXX" ).string();

			// mkdtemp creates the folder and writes its unique name over the X characters in
			// place, so it needs a writable string.
			if ( mkdtemp( l_pattern.data() ) )
			{
				folder = l_pattern;
			}

			// Noise: about 65,000 colours and alpha everywhere; icon: a few hundred colours, a round mask.
			for ( int l_kind = 0; l_kind < 2; ++l_kind )
			{
				wxImage l_image( 256, 256 );
				// Called without arguments, this gives the image an alpha channel, which the
				// per-pixel SetAlpha calls below need.
				l_image.SetAlpha();
				// A fixed start makes the noise the same in every run, so that times can be
				// compared.
				uint32_t l_state = 12345;

				for ( int y = 0; y < 256; ++y )
				{
					for ( int x = 0; x < 256; ++x )
					{
						// Unsigned arithmetic wraps modulo 2 to the power 32, which serves as the
						// modulus of this generator.
						l_state = l_state * 1664525u + 1013904223u;

						if ( l_kind == 0 )
						{
							l_image.SetRGB( x, y, uint8_t( l_state >> 24 ), uint8_t( l_state >> 16 ), uint8_t( l_state >> 8 ) );
							l_image.SetAlpha( x, y, uint8_t( l_state >> 3 ) );
						}
						else
						{
							int l_dx = x - 128;
							int l_dy = y - 128;
							// Masking with 0xF0 leaves 16 steps in red and 16 in green, hence 256
							// colours at most.
							l_image.SetRGB( x, y, uint8_t( x & 0xF0 ), uint8_t( y & 0xF0 ), 96 );
							// Opaque strictly inside a radius of 120 around (128, 128). At x = 8,
							// y = 128 the square is 14400, which is not below the limit, so the
							// pixel is transparent.
							l_image.SetAlpha( x, y, l_dx * l_dx + l_dy * l_dy < 120 * 120 ? 255 : 0 );
						}
					}
				}

				l_image.SaveFile( Input( l_kind ), wxBITMAP_TYPE_PNG );
			}
		}

		~Fixture()
		{
			std::error_code l_error;
			// The form with an error code does not report a failed removal by an exception, which
			// must not leave a destructor.
			std::filesystem::remove_all( folder, l_error );
		}

		wxString Input( int p_kind )const
		{
			return ( folder / ( p_kind == 0 ? "noise.png" : "icon.png" ) ).string();
		}

		std::string MagickOutput( int p_kind )const
		{
			return ( folder / ( p_kind == 0 ? "noise-magick.xpm" : "icon-magick.xpm" ) ).string();
		}
	};

	// The fixture is built by the first benchmark that asks for it and then kept, so its pictures
	// are drawn and encoded once.
	Fixture & Shared()
	{
		static Fixture s_fixture;
		return s_fixture;
	}

	char const * KindName( int p_kind )
	{
		return p_kind == 0 ? "noise" : "icon";
	}
}

//! Iconsmith's conversion of a 256×256 PNG, file to file.
static void IconsmithConvert( benchmark::State & p_state )
{
	Fixture & l_fixture = Shared();
	int l_kind = int( p_state.range( 0 ) );
	p_state.SetLabel( KindName( l_kind ) );

	for ( auto _ : p_state )
	{
		if ( !Iconsmith::ConvertToXpm( l_fixture.Input( l_kind ) ) )
		{
			// SkipWithError only marks the run as failed. The break is what leaves the loop.
			p_state.SkipWithError( "conversion failed" );
			break;
		}
	}
}
BENCHMARK( IconsmithConvert )->Arg( 0 )->Arg( 1 )->Unit( benchmark::kMillisecond )->UseRealTime();

//! The baseline: ImageMagick's "convert in.png out.xpm" on the same file, as a program run.
static void MagickConvert( benchmark::State & p_state )
{
	// Calling this before the loop keeps a first-time build of the fixture out of the measurement.
	Fixture & l_fixture = Shared();
	int l_kind = int( p_state.range( 0 ) );
	p_state.SetLabel( KindName( l_kind ) );
	std::string l_input( l_fixture.Input( l_kind ).fn_str() );

	for ( auto _ : p_state )
	{
		// Each iteration starts a new process, so the measured time includes program start and
		// exit as well as the conversion.
		if ( RunProgram( { "convert", l_input, l_fixture.MagickOutput( l_kind ) } ) != 0 )
		{
			p_state.SkipWithError( "convert failed" );
			break;
		}
	}
}
// Wall-clock time is needed because the work happens in a child, whose processor time is not part
// of this process's own.
BENCHMARK( MagickConvert )->Arg( 0 )->Arg( 1 )->Unit( benchmark::kMillisecond )->UseRealTime();

//! Both in each iteration, side by side; "ratio" is ImageMagick's time over Iconsmith's (above 1: Iconsmith is faster).
static void IconsmithAgainstMagick( benchmark::State & p_state )
{
	Fixture & l_fixture = Shared();
	int l_kind = int( p_state.range( 0 ) );
	p_state.SetLabel( KindName( l_kind ) );
	std::string l_input( l_fixture.Input( l_kind ).fn_str() );
	std::chrono::duration< double, std::milli > l_ours{ 0 };
	std::chrono::duration< double, std::milli > l_theirs{ 0 };

	for ( auto _ : p_state )
	{
		auto l_start = std::chrono::steady_clock::now();
		bool l_ok = Iconsmith::ConvertToXpm( l_fixture.Input( l_kind ) );
		auto l_middle = std::chrono::steady_clock::now();
		// RunProgram stands on the left of the &&, so the program runs even when the first
		// conversion has failed.
		l_ok = RunProgram( { "convert", l_input, l_fixture.MagickOutput( l_kind ) } ) == 0 && l_ok;
		auto l_end = std::chrono::steady_clock::now();
		l_ours += l_middle - l_start;
		l_theirs += l_end - l_middle;

		if ( !l_ok )
		{
			p_state.SkipWithError( "a conversion failed" );
			break;
		}
	}

	double l_count = double( p_state.iterations() );
	p_state.counters["iconsmith_ms"] = l_ours.count() / l_count;
	p_state.counters["convert_ms"] = l_theirs.count() / l_count;
	// The iteration counts cancel out, so the totals are divided directly: 300 ms against 120 ms
	// gives 2.5.
	p_state.counters["ratio"] = l_theirs.count() / l_ours.count();
}
BENCHMARK( IconsmithAgainstMagick )->Arg( 0 )->Arg( 1 )->Unit( benchmark::kMillisecond )->UseRealTime();
