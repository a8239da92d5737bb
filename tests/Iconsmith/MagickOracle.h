#pragma once

// ImageMagick as the independent reader and writer of images, and wxWidgets' own XPM reader, for the
// converter's tests and benchmark.

#include <wx/image.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char ** environ;

namespace IconsmithTest
{
	//! Runs a program found on PATH with the arguments and gives its exit status (-1 when it did not run).
	inline int RunProgram( std::vector< std::string > const & p_arguments )
	{
		std::vector< char * > l_argv;

		for ( std::string const & l_argument : p_arguments )
		{
			l_argv.push_back( const_cast< char * >( l_argument.c_str() ) );
		}

		l_argv.push_back( nullptr );
		pid_t l_pid = 0;

		if ( posix_spawnp( &l_pid, l_argv[0], nullptr, nullptr, l_argv.data(), environ ) != 0 )
		{
			return -1;
		}

		int l_status = 0;

		if ( waitpid( l_pid, &l_status, 0 ) != l_pid || !WIFEXITED( l_status ) )
		{
			return -1;
		}

		return WEXITSTATUS( l_status );
	}

	inline std::string ReadBytes( std::string const & p_path )
	{
		std::ifstream l_stream( p_path, std::ios::binary );
		return std::string( std::istreambuf_iterator< char >( l_stream ), std::istreambuf_iterator< char >() );
	}

	inline void WriteBytes( std::string const & p_path, std::string const & p_bytes )
	{
		std::ofstream l_stream( p_path, std::ios::binary );
		l_stream.write( p_bytes.data(), std::streamsize( p_bytes.size() ) );
	}

	//! Eight-bit RGBA pixels, top row first.
	struct RgbaImage
	{
		int width = 0;
		int height = 0;
		std::vector< uint8_t > pixels;

		uint8_t const * At( int p_x, int p_y )const
		{
			return pixels.data() + 4 * ( size_t( p_y ) * size_t( width ) + size_t( p_x ) );
		}
	};

	//! A reproducible picture: varied colours, and alpha values about the 128 split when p_alpha is set.
	inline RgbaImage Pattern( int p_width, int p_height, bool p_alpha, uint32_t p_seed )
	{
		static uint8_t const ALPHAS[] = { 0, 1, 127, 128, 129, 254, 255, 255 };
		RgbaImage l_image{ p_width, p_height, {} };
		uint32_t l_state = p_seed;

		for ( int i = 0; i < p_width * p_height; ++i )
		{
			l_state = l_state * 1664525u + 1013904223u;
			l_image.pixels.push_back( uint8_t( l_state >> 24 ) );
			l_image.pixels.push_back( uint8_t( l_state >> 16 ) );
			l_image.pixels.push_back( uint8_t( l_state >> 8 ) );
			l_image.pixels.push_back( p_alpha ? ALPHAS[( i + ( l_state >> 5 ) ) % 8] : 255 );
		}

		return l_image;
	}

	//! A picture of eight colours, black among them, for palette formats; with p_alpha, a quarter of it
	//! is fully transparent black.
	inline RgbaImage PalettePattern( int p_width, int p_height, bool p_alpha, uint32_t p_seed )
	{
		static uint8_t const COLOURS[8][3] = { { 0, 0, 0 }, { 255, 255, 255 }, { 255, 0, 0 }, { 0, 128, 0 },
			{ 0, 0, 255 }, { 12, 34, 56 }, { 200, 100, 50 }, { 1, 0, 0 } };
		RgbaImage l_image{ p_width, p_height, {} };
		uint32_t l_state = p_seed;

		for ( int i = 0; i < p_width * p_height; ++i )
		{
			l_state = l_state * 1664525u + 1013904223u;
			bool l_clear = p_alpha && ( ( l_state >> 20 ) & 3 ) == 0;
			uint8_t const * l_colour = COLOURS[l_clear ? 0 : ( l_state >> 24 ) & 7];
			l_image.pixels.insert( l_image.pixels.end(), { l_colour[0], l_colour[1], l_colour[2], uint8_t( l_clear ? 0 : 255 ) } );
		}

		return l_image;
	}

	//! Writes the picture through ImageMagick to p_path (its format from the extension), with extra options.
	inline bool MagickWrite( RgbaImage const & p_image, bool p_alpha, std::string const & p_path,
		std::vector< std::string > const & p_options = {} )
	{
		std::string l_raw = p_path + ".raw";
		std::string l_bytes;

		for ( size_t i = 0; i < p_image.pixels.size(); i += 4 )
		{
			l_bytes.append( reinterpret_cast< char const * >( &p_image.pixels[i] ), p_alpha ? 4 : 3 );
		}

		WriteBytes( l_raw, l_bytes );
		std::vector< std::string > l_arguments{ "convert", "-size", std::to_string( p_image.width ) + "x" + std::to_string( p_image.height ),
			"-depth", "8", ( p_alpha ? "rgba:" : "rgb:" ) + l_raw };
		l_arguments.insert( l_arguments.end(), p_options.begin(), p_options.end() );
		l_arguments.push_back( p_path );
		bool l_ok = RunProgram( l_arguments ) == 0;
		std::remove( l_raw.c_str() );
		return l_ok;
	}

	//! ImageMagick's reading of an image file, turned the way it is meant to be shown.
	inline bool MagickRead( std::string const & p_path, int p_width, int p_height, RgbaImage & p_image )
	{
		std::string l_raw = p_path + ".rgba";

		if ( RunProgram( { "convert", p_path, "-auto-orient", "-depth", "8", "rgba:" + l_raw } ) != 0 )
		{
			return false;
		}

		p_image = RgbaImage{ p_width, p_height, {} };
		std::string l_bytes = ReadBytes( l_raw );
		std::remove( l_raw.c_str() );
		p_image.pixels.assign( l_bytes.begin(), l_bytes.end() );
		return p_image.pixels.size() == size_t( p_width ) * size_t( p_height ) * 4;
	}

	//! wxWidgets' reading of an XPM file as a program uses it once compiled in (the array of its C
	//! strings): alpha 0 where the mask is, 255 elsewhere.
	/*!
	The strings hold no escapes or quotes, as the XPM writer's pixel characters include neither.
	wxWidgets' XPM file reader is not used: it copies overlapping memory with strncpy on some files.
	*/
	inline bool WxReadXpm( std::string const & p_path, RgbaImage & p_image )
	{
		std::string l_text = ReadBytes( p_path );
		std::vector< std::string > l_strings;

		for ( size_t l_open = l_text.find( '"' ); l_open != std::string::npos; l_open = l_text.find( '"', l_open ) )
		{
			size_t l_close = l_text.find( '"', l_open + 1 );

			if ( l_close == std::string::npos )
			{
				return false;
			}

			l_strings.push_back( l_text.substr( l_open + 1, l_close - l_open - 1 ) );
			l_open = l_close + 1;
		}

		std::vector< char const * > l_data;

		for ( std::string const & l_string : l_strings )
		{
			l_data.push_back( l_string.c_str() );
		}

		if ( l_data.empty() )
		{
			return false;
		}

		wxLogNull l_quiet;
		wxImage l_image( l_data.data() );

		if ( !l_image.IsOk() )
		{
			return false;
		}

		p_image = RgbaImage{ l_image.GetWidth(), l_image.GetHeight(), {} };

		for ( int y = 0; y < l_image.GetHeight(); ++y )
		{
			for ( int x = 0; x < l_image.GetWidth(); ++x )
			{
				p_image.pixels.push_back( l_image.GetRed( x, y ) );
				p_image.pixels.push_back( l_image.GetGreen( x, y ) );
				p_image.pixels.push_back( l_image.GetBlue( x, y ) );
				p_image.pixels.push_back( l_image.IsTransparent( x, y ) ? 0 : 255 );
			}
		}

		return true;
	}

	//! Empty when the XPM reading shows the source as it should: transparent exactly where the source's
	//! alpha is below 128, elsewhere opaque with the source's colour; else the first difference, described.
	inline std::string XpmDifference( RgbaImage const & p_source, RgbaImage const & p_xpm )
	{
		if ( p_source.width != p_xpm.width || p_source.height != p_xpm.height )
		{
			std::ostringstream l_text;
			l_text << "size " << p_xpm.width << "x" << p_xpm.height << " instead of " << p_source.width << "x" << p_source.height;
			return l_text.str();
		}

		size_t l_count = 0;
		std::ostringstream l_first;

		for ( int y = 0; y < p_source.height; ++y )
		{
			for ( int x = 0; x < p_source.width; ++x )
			{
				uint8_t const * l_in = p_source.At( x, y );
				uint8_t const * l_out = p_xpm.At( x, y );
				bool l_transparent = l_in[3] < 128;
				bool l_same = l_transparent ? l_out[3] == 0
					: l_out[3] == 255 && l_out[0] == l_in[0] && l_out[1] == l_in[1] && l_out[2] == l_in[2];

				if ( !l_same && l_count++ == 0 )
				{
					l_first << "pixel (" << x << ", " << y << "): source " << int( l_in[0] ) << "," << int( l_in[1] ) << ","
						<< int( l_in[2] ) << " alpha " << int( l_in[3] ) << ", XPM " << int( l_out[0] ) << "," << int( l_out[1] )
						<< "," << int( l_out[2] ) << " alpha " << int( l_out[3] );
				}
			}
		}

		return l_count == 0 ? std::string() : std::to_string( l_count ) + " pixels differ, first " + l_first.str();
	}
}
