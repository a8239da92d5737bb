#pragma once

#include "Trivet3D/main/RendererDriver.h"

#include "trivetutils/String.h"

#include <map>
#include <memory>

namespace Trivet3D
{
	typedef std::shared_ptr< RendererDriver > RendererDriverPtr;

	//! The registry of back-end drivers by driver type, with the library name of each type's back-end.
	class RendererServer
	{
	public:
		typedef std::map< RendererDriver::eDRIVER_TYPE, RendererDriverPtr > RendererDriverMap;
		typedef std::map< RendererDriver::eDRIVER_TYPE, Trivet::String > RendererNameMap;

	public:
		RendererServer();
		~RendererServer();
		RendererServer( RendererServer const & ) = delete;
		RendererServer & operator=( RendererServer const & ) = delete;

		//! Registers the driver unless one is registered under that type already; the first one stays.
		void AddRenderer( RendererDriver::eDRIVER_TYPE p_eType, RendererDriverPtr const & p_pDriver );
		//! The registered driver, or an empty pointer.
		RendererDriverPtr GetRenderer( RendererDriver::eDRIVER_TYPE p_eType )const;
		//! The back-end library name of the type, or an empty string.
		Trivet::String GetRendererName( RendererDriver::eDRIVER_TYPE p_eType )const;
		unsigned int GetRendererCount()const;
		//! Forgets every driver and every name.
		void Cleanup();

	private:
		RendererDriverMap m_mapRenderers;
		RendererNameMap m_mapRendererNames;
	};
}
