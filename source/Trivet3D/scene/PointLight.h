#pragma once

#include "Trivet3D/scene/Light.h"

namespace Trivet3D
{
	//! A light at its node's position, attenuated with the distance; created by its scene.
	class PointLight : public Light
	{
		friend class Scene;

	public:
		PointLight( PointLight const & p_other );
		PointLight & operator=( PointLight const & p_other );
		~PointLight() override;

		bool Save( Trivet::Utils::File & p_file )const override;
		bool Load( Trivet::Utils::File & p_file ) override;

		//! Constant, linear and quadratic factors.
		Trivet::Math::Point< float, 3 > const & GetAttenuation()const { return m_ptAttenuation; }
		void SetAttenuation( float p_fConstant, float p_fLinear, float p_fQuadratic );
		void SetAttenuation( float const * p_pAttenuation );
		void SetAttenuation( Trivet::Math::Point< float, 3 > const & p_ptAttenuation );

	protected:
		PointLight( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, Trivet::String const & p_strName );
		//! For the spot light.
		PointLight( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, Trivet::String const & p_strName, eLIGHT_TYPE p_eLightType, Trivet::Math::Point< float, 3 > const & p_ptAttenuation );

		//! The colours, then the three attenuation factors.
		void _initialise() override;
		bool _writeKind( Trivet::Utils::File & p_file )const override;
		//! "\tattenuation %f %f %f\n".
		bool _writeAttenuation( Trivet::Utils::File & p_file )const;

	protected:
		Trivet::Math::Point< float, 3 > m_ptAttenuation;
	};

	typedef std::shared_ptr< PointLight > PointLightPtr;
}
