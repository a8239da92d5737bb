/*
 * Builds a light of the directional type and, once the base constructor has run, clears its
 * diffuse colour to zero; copying keeps the default memberwise behaviour.
 */
#include "Trivet3D/scene/DirectionalLight.h"

using namespace Trivet;

namespace Trivet3D
{
	DirectionalLight::DirectionalLight( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, String const & p_strName )
		: Light( p_pScene, p_pNode, p_strName, eDirectional )
	{
		m_clDiffuse = Math::Colour( 0.0f, 0.0f, 0.0f, 0.0f );
	}

	DirectionalLight::DirectionalLight( DirectionalLight const & p_other ) = default;

	DirectionalLight & DirectionalLight::operator=( DirectionalLight const & p_other ) = default;

	DirectionalLight::~DirectionalLight()
	{
	}
}
