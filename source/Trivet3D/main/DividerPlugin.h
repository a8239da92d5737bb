#pragma once

#include "Trivet3D/main/PluginBase.h"

namespace Trivet3D
{
	class Submesh;
	class Subdivider;

	//! A mesh divider: its "CreateDivider" gives a new subdivider bound to a submesh.
	class DividerPlugin : public PluginBase
	{
	public:
		typedef Subdivider * ( * CreateDividerFunction )( Submesh * p_pSubmesh );

	public:
		explicit DividerPlugin( Trivet::String const & p_strFileName );
		~DividerPlugin()override;

		//! A new subdivider the caller owns (delete it before the plug-in goes); null without the entry point.
		Subdivider * CreateDivider( Submesh * p_pSubmesh );

	private:
		CreateDividerFunction m_pfnCreateDivider;
	};
}
