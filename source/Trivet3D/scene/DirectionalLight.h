#pragma once

#include "Trivet3D/scene/Light.h"

namespace Trivet3D
{
	//! A light from an infinitely far direction; no diffuse colour at construction.
	class DirectionalLight : public Light
	{
	public:
		DirectionalLight( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, Trivet::String const & p_strName );
		DirectionalLight( DirectionalLight const & p_other );
		DirectionalLight & operator=( DirectionalLight const & p_other );
		~DirectionalLight() override;
	};

	typedef std::shared_ptr< DirectionalLight > DirectionalLightPtr;
}
