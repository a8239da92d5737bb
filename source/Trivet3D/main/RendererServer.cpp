/*
 * Keeps two maps keyed by driver type: library names, filled at construction, tell
 * Root::LoadRenderer which plug-in to load, and the driver which that plug-in adds is then fetched
 * from the other.
 */
#include "Trivet3D/main/RendererServer.h"

namespace Trivet3D
{
	RendererServer::RendererServer()
	{
		m_mapRendererNames[RendererDriver::eOpenGl2] = "OglCompatBackend";
		m_mapRendererNames[RendererDriver::eOpenGl3] = "OglCoreBackend";
		m_mapRendererNames[RendererDriver::eDirect3D9] = "D3d9Backend";
	}

	RendererServer::~RendererServer()
	{
		Cleanup();
	}

	void RendererServer::AddRenderer( RendererDriver::eDRIVER_TYPE p_eType, RendererDriverPtr const & p_pDriver )
	{
		// An empty pointer is ignored silently, so it neither blocks the type nor adds to
		// GetRendererCount.
		if ( p_pDriver && m_mapRenderers.find( p_eType ) == m_mapRenderers.end() )
		{
			m_mapRenderers[p_eType] = p_pDriver;
		}
	}

	RendererDriverPtr RendererServer::GetRenderer( RendererDriver::eDRIVER_TYPE p_eType )const
	{
		RendererDriverMap::const_iterator l_it = m_mapRenderers.find( p_eType );
		return l_it == m_mapRenderers.end() ? RendererDriverPtr() : l_it->second;
	}

	Trivet::String RendererServer::GetRendererName( RendererDriver::eDRIVER_TYPE p_eType )const
	{
		RendererNameMap::const_iterator l_it = m_mapRendererNames.find( p_eType );
		return l_it == m_mapRendererNames.end() ? Trivet::String() : l_it->second;
	}

	unsigned int RendererServer::GetRendererCount()const
	{
		return static_cast< unsigned int >( m_mapRenderers.size() );
	}

	void RendererServer::Cleanup()
	{
		// Root destroys the server before it closes the plug-in libraries, so these references are
		// gone while the drivers' code is still loaded.
		m_mapRenderers.clear();
		m_mapRendererNames.clear();
	}
}
