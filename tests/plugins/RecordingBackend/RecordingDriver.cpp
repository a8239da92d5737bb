/*
 * Holds the log and the driver that starts the recording render system. The driver type follows
 * the file name of the library containing this code, so copies of one binary can register as
 * different drivers.
 */
#include "RecordingDriver.h"

#include "RecordingBackend.h"
#include "RecordingRenderSystem.h"

#include <charconv>
#include <dlfcn.h>

namespace TrivetTest
{
	RecordingLog & BackendLog()
	{
		// Never destroyed: renderers may be released during the process's exit.
		static RecordingLog * s_pLog = new RecordingLog;
		return *s_pLog;
	}

	std::string LogNumber( double p_dValue )
	{
		// The text is not null-terminated, so the string is built from the end pointer. The
		// shortest form that reads back as the same double is used: 0.5 gives "0.5".
		char l_buffer[64];
		std::to_chars_result l_result = std::to_chars( l_buffer, l_buffer + sizeof( l_buffer ), p_dValue );
		return std::string( l_buffer, l_result.ptr );
	}

	RecordingDriver::RecordingDriver()
		: m_strName( "Recording Driver" )
	{
	}

	RecordingDriver::~RecordingDriver()
	{
		BackendLog().Add( "Driver::~Driver" );
	}

	Trivet::String const & RecordingDriver::GetName()const
	{
		return m_strName;
	}

	void RecordingDriver::CreateRenderSystem( Trivet3D::SceneManager * p_pSceneManager )
	{
		BackendLog().Add( "Driver::CreateRenderSystem" );
		new RecordingRenderSystem( p_pSceneManager );
	}

	Trivet3D::RendererDriver::eDRIVER_TYPE RecordingDriver::GetOwnType()
	{
		Dl_info l_info{};
		std::string l_strFile;

		if ( dladdr( reinterpret_cast< void * >( &RecordingDriver::GetOwnType ), &l_info ) && l_info.dli_fname )
		{
			l_strFile = l_info.dli_fname;
			// Without a slash, npos + 1 wraps to 0 and the whole name is kept.
			l_strFile = l_strFile.substr( l_strFile.find_last_of( '/' ) + 1 );
		}

		return l_strFile == "OglCompatBackend.so" ? eOpenGl2 : l_strFile == "D3d9Backend.so" ? eDirect3D9 : eOpenGl3;
	}
}
